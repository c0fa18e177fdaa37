#pragma once
#include "engine/core/Vec2.h"

namespace game {

// A cell a beam visited in the current pass, with the direction it was travelling.
struct LaserPosition {
    LaserPosition(engine::Vec2 position, engine::Vec2 direction) : Position(position), Direction(direction) {}
    engine::Vec2 Position;
    engine::Vec2 Direction;
};

}  // namespace game
