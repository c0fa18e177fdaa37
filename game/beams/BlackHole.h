#pragma once
// The centre of a black hole: it swallows every beam that reaches its cell. The points round it
// (BlackHolePoint) bend passing beams and keep their beam lists here, so the hole holds every
// segment that ends at or leaves any of its points, and its colour is the mix of all of them.
// While it lives it keeps its "Singularity" and "Horizon" animations playing.
#include "engine/object/Ref.h"
#include "game/beams/AObstacle.h"
#include "game/beams/IElementAnimation.h"
#include "game/beams/IRecalculatable.h"

namespace game {

class BlackHole : public AObstacle, public IRecalculatable {
    HL_OBJECT(BlackHole)
public:
    // How often the animations are asked to go on (seconds of game time).
    static constexpr float kCheckSeconds = 0.2f;

    engine::Ref<IElementAnimation> anim_;
    float Radius = 0.0f;
    bool disabled = false;

    bool isDisabled() override { return disabled; }
    HitDirections Hit(engine::Vec2, int32_t) override { return {engine::Vec2{}}; }
    HitDirections Hit(engine::Vec2, std::vector<engine::Vec2>&, int32_t) override { return {engine::Vec2{}}; }
    engine::Vec2 GetHitPosition(engine::Vec2 direction) override;
    void Recalculate() override { Reset(); }

    void onCreate() override;
    void onDestroy() override;
    // The animation routine is dropped with the object's other routines when it is switched
    // off, so it starts again whenever the hole comes back.
    void onEnable() override;
    void onDisable() override { disabled = true; presenceChanged(false); }

private:
    engine::Routine firstCheck();
    engine::Routine check();
};

}  // namespace game
