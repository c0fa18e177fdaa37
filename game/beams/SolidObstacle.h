/*
 * Answers each hit with a single zero direction, so no beam goes on, and leaves the choice among
 * the radii to `threeRadiusHit`. The radii can change at run time through the setters.
 */
#pragma once
// A wall: every beam stops at it, short of its centre by one of three radii.
#include "game/beams/AObstacle.h"
#include "game/beams/IRecalculatable.h"

namespace game {

class SolidObstacle : public AObstacle, public IRecalculatable {
    HL_OBJECT(SolidObstacle)
public:
    float Radius = 0.0f;
    float NormalRadius = 0.0f;
    float DiagonalRadius = 0.0f;
    bool disabled = false;

    bool isDisabled() override { return disabled; }
    HitDirections Hit(engine::Vec2, int32_t) override { return {engine::Vec2{}}; }
    HitDirections Hit(engine::Vec2, std::vector<engine::Vec2>&, int32_t) override { return {engine::Vec2{}}; }
    engine::Vec2 GetHitPosition(engine::Vec2 direction) override {
        return threeRadiusHit(direction, Radius, NormalRadius, DiagonalRadius);
    }
    void Recalculate() override { Reset(); }

    void ChangeRadius(float r) { Radius = r; }
    void ChangeNormalRadius(float r) { NormalRadius = r; }
    void ChangeDiagonalRadius(float r) { DiagonalRadius = r; }

    void onCreate() override;
    void onDestroy() override;
    // The flag changes before `presenceChanged` is called, so `isDisabled` already gives the new
    // answer during that call; `onDisable` keeps the same order.
    void onEnable() override { disabled = false; presenceChanged(true); }
    void onDisable() override { disabled = true; presenceChanged(false); }
};

}  // namespace game
