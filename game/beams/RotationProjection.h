#pragma once
// A stand-in that follows another element's position (used by hints to show where an element
// will go). Beams never meet it: it stays out of the obstacle registry.
#include "game/beams/AObstacle.h"

namespace game {

class RotationProjection : public AObstacle {
    HL_OBJECT(RotationProjection)
public:
    engine::Ref<AObstacle> tracking;

    HitDirections Hit(engine::Vec2, int32_t) override { return {engine::Vec2{}}; }
    HitDirections Hit(engine::Vec2, std::vector<engine::Vec2>&, int32_t) override { return {engine::Vec2{}}; }
    void ReInitializeTransform() override;

    void onCreate() override {}
    void onDestroy() override {}
};

}  // namespace game
