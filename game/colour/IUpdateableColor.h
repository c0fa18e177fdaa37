#pragma once
#include "game/beams/IMonitorDisabling.h"

namespace game {

// Something repainted from its current colour after every recalculation.
class IUpdateableColor : public virtual IMonitorDisabling {
public:
    virtual void UpdateColor() = 0;
};

}  // namespace game
