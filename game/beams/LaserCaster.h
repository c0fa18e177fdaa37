#pragma once
// A beam source: emits one beam in its facing from its rim, and stops any beam that reaches it.
#include "game/beams/AObstacle.h"
#include "game/beams/IRecalculatable.h"

namespace game {

class LaserCaster : public AObstacle, public IRecalculatable {
    HL_OBJECT(LaserCaster)
public:
    float Radius = 0.0f;
    bool disabled = false;

    bool isDisabled() override { return disabled; }
    void Recalculate() override { Reset(); }
    HitDirections Hit(engine::Vec2, int32_t) override { return {engine::Vec2{}}; }
    HitDirections Hit(engine::Vec2, std::vector<engine::Vec2>&, int32_t) override { return {engine::Vec2{}}; }
    engine::Vec2 GetHitPosition(engine::Vec2 d) override { return Position - d.normalized() * Radius; }
    engine::Vec2 GetOriginPosition(engine::Vec2 d) override { return GetHitPosition(-d); }
    engine::Vec2 GetVisualOriginPosition(engine::Vec2 d, engine::Vec2) override { return GetHitPosition(-d); }

    void onCreate() override;
    void onDestroy() override;
    void onEnable() override { disabled = false; presenceChanged(true); }
    void onDisable() override { disabled = true; presenceChanged(false); }
};

}  // namespace game
