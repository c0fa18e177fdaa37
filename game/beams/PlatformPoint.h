#pragma once
// One wall cell of a movable platform. It stops every beam like a wall and keeps its offset
// from the platform's centre element: when a mover carries the centre (rail, free move), the
// cell follows it.
#include "engine/object/Ref.h"
#include "game/beams/AObstacle.h"
#include "game/beams/IRecalculatable.h"

namespace game {

class PlatformPoint : public AObstacle, public IRecalculatable {
    HL_OBJECT(PlatformPoint)
public:
    float Radius = 0.0f;
    float NormalRadius = 0.0f;
    float DiagonalRadius = 0.0f;
    engine::Ref<AObstacle> center;
    bool disabled = false;

    // The centre's cell minus this cell, set when the point is created and turned with the centre.
    engine::Vec2 offsetFromCenter() const { return relativePosition; }

    bool isDisabled() override { return disabled; }
    HitDirections Hit(engine::Vec2, int32_t) override { return {engine::Vec2{}}; }
    HitDirections Hit(engine::Vec2, std::vector<engine::Vec2>&, int32_t) override { return {engine::Vec2{}}; }
    engine::Vec2 GetHitPosition(engine::Vec2 direction) override {
        return threeRadiusHit(direction, Radius, NormalRadius, DiagonalRadius);
    }
    void ReInitializeTransform() override;
    // Takes the centre's turn, if a rotation controller has turned it, before the passes.
    void Recalculate() override;

    void onCreate() override;
    void onDestroy() override;
    void onEnable() override { disabled = false; presenceChanged(true); }
    void onDisable() override { disabled = true; presenceChanged(false); }

private:
    engine::Vec2 relativePosition{};
    // The centre's facing when the offset was last set: a turned centre turns its cells with it.
    engine::Vec2 centerFacing{};
};

}  // namespace game
