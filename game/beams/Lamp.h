/*
 * Ends beams on a rim with three radii, and answers both as an element to be rebuilt and as a win
 * condition. Both Hit overloads return one zero direction, which the casting passes skip, so no
 * beam leaves the lamp. Enabling and disabling let the base class act first and then report the
 * change of presence.
 */
#pragma once
// A lamp takes in the beams that reach it and is met when it shows its required colour.
#include "game/beams/AObstacle.h"
#include "game/beams/IRecalculatable.h"
#include "game/beams/IWinCondition.h"

namespace game {

class Lamp : public AObstacle, public IRecalculatable, public IWinCondition {
    HL_OBJECT(Lamp)
public:
    float Radius = 0.0f;
    float NormalRadius = 0.0f;
    float DiagonalRadius = 0.0f;
    int16_t RequiredColor = 6;

    bool isDisabled() override { return AObstacle::isDisabled(); }
    HitDirections Hit(engine::Vec2, int32_t) override { return {engine::Vec2{}}; }
    HitDirections Hit(engine::Vec2, std::vector<engine::Vec2>&, int32_t) override { return {engine::Vec2{}}; }
    engine::Vec2 GetHitPosition(engine::Vec2 direction) override {
        return threeRadiusHit(direction, Radius, NormalRadius, DiagonalRadius, true);
    }
    void Recalculate() override;
    bool IsMet() override;

    void onCreate() override;
    void onDestroy() override;
    void onEnable() override {
        AObstacle::onEnable();
        presenceChanged(true);
    }
    void onDisable() override {
        AObstacle::onDisable();
        presenceChanged(false);
    }
};

}  // namespace game
