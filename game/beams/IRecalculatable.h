#pragma once
#include "game/beams/IMonitorDisabling.h"

namespace game {

// Rebuilt from scratch whenever the board changes (see ModifiableObjectsContainer).
class IRecalculatable : public virtual IMonitorDisabling {
public:
    virtual void Recalculate() = 0;
    // In fast mode (engine::World::fastMode), once every object has had Recalculate: the work
    // that would otherwise wait for later frames, done now that every element has been reset.
    virtual void FinishRecalculation() {}
};

}  // namespace game
