#include "game/beams/BlackHole.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"

namespace game {

HL_REGISTER_OBJECT(BlackHole, AObstacle) {
    type.field<&BlackHole::anim_>("anim_");
    type.field<&BlackHole::Radius>("Radius");
    type.implements("IRecalculatable");
}

void BlackHole::onCreate() {
    if (IElementAnimation* animation = anim_.get()) animation->uptodate("BlackHole");
    Initialize();
    registerRecalculatable();
}

void BlackHole::onDestroy() {
    Destroy();
    unregisterRecalculatable();
}

void BlackHole::onEnable() {
    disabled = false;
    presenceChanged(true);
    StartRoutine(firstCheck());
}

engine::Routine BlackHole::firstCheck() {
    // The pictures the transitions turn are children of the hole, made active after it: asked
    // in the same frame, a transition would jump straight to its end.
    co_await engine::NextFrame{};
    StartRoutine(check());
}

engine::Vec2 BlackHole::GetHitPosition(engine::Vec2 d) { return Position - d.normalized() * Radius; }

engine::Routine BlackHole::check() {
    if (IElementAnimation* animation = anim_.get()) {
        animation->playTransition("Singularity");
        animation->playTransition("Horizon");
    }
    co_await engine::Seconds{kCheckSeconds};
    StartRoutine(check());
}

}  // namespace game
