#pragma once
// An element the movers can move and turn but beams never meet: it stays out of the registry.
#include "game/beams/AObstacle.h"

namespace game {

class NotAnObstacle : public AObstacle {
    HL_OBJECT(NotAnObstacle)
public:
    HitDirections Hit(engine::Vec2, int32_t) override { return {engine::Vec2{}}; }
    HitDirections Hit(engine::Vec2, std::vector<engine::Vec2>&, int32_t) override { return {engine::Vec2{}}; }

    void onCreate() override {}
    void onDestroy() override {}
};

}  // namespace game
