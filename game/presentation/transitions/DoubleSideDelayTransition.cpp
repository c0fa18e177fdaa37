#include "game/presentation/transitions/DoubleSideDelayTransition.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(DoubleSideDelayTransition, engine::Component) {
    type.field<&DoubleSideDelayTransition::StartTransition>("StartTransition");
    type.field<&DoubleSideDelayTransition::ReverseTransition>("ReverseTransition");
    type.method<&DoubleSideDelayTransition::StartForwardTransition>("StartForwardTransition");
    type.method<&DoubleSideDelayTransition::StartReverseTransition>("StartReverseTransition");
    type.implements("IHaveDoubleSideTransition");
}

void DoubleSideDelayTransition::StartForwardTransition(float delay) {
    // A switched-off object takes no request: it would never be begun, and must not be later.
    if (!gameObject().activeInHierarchy()) return;
    StartRoutine(beginAfter(delay, true));
}

void DoubleSideDelayTransition::StartReverseTransition(float delay) {
    if (!gameObject().activeInHierarchy()) return;
    StartRoutine(beginAfter(delay, false));
}

engine::Routine DoubleSideDelayTransition::beginAfter(float delay, bool forward) {
    // Even a delay of 0 defers the begin to the next frame.
    co_await engine::Seconds{delay};
    engine::Ref<engine::TransitionPlayer>& player = forward ? StartTransition : ReverseTransition;
    if (player) player->begin(true);
}

}  // namespace game
