#pragma once
#include "engine/core/Vec2.h"

namespace game {

// The component that moves an element between board positions (the position controller);
// a projection follows the element it tracks through it.
class IPositionMover {
public:
    virtual ~IPositionMover() = default;
    virtual void MoveTo(engine::Vec2 position) = 0;
};

}  // namespace game
