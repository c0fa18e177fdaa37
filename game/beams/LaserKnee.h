#pragma once
// A pass-through element placed where beams cross: a beam meeting it ends there and a beam in
// the same direction starts again from its cell, so the knee gathers every beam through the
// crossing and passes their combined colour on.
#include "game/beams/AObstacle.h"

namespace game {

class LaserKnee : public AObstacle {
    HL_OBJECT(LaserKnee)
public:
    HitDirections Hit(engine::Vec2 direction, int32_t) override { return {direction}; }
    HitDirections Hit(engine::Vec2 direction, std::vector<engine::Vec2>&, int32_t) override { return {direction}; }
};

}  // namespace game
