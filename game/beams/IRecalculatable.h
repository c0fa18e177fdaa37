#pragma once
#include "game/beams/IMonitorDisabling.h"

namespace game {

// Rebuilt from scratch whenever the board changes (see ModifiableObjectsContainer).
class IRecalculatable : public virtual IMonitorDisabling {
public:
    virtual void Recalculate() = 0;
};

}  // namespace game
