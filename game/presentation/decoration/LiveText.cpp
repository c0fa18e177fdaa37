/*
 * Runs a text's timed life by calling the same two methods that hooks can call, with one flag
 * recording whether it is hidden. The timer and the hooks are not tied together: a hook's call
 * does not stop the timer.
 */
#include "game/presentation/decoration/LiveText.h"

#include "engine/anim/TransitionPlayer.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(LiveText, engine::Component) {
    type.field<&LiveText::AutoAppear>("AutoAppear");
    type.field<&LiveText::AppearAfter>("AppearAfter");
    type.field<&LiveText::DisappearAfter>("DisappearAfter");
    type.field<&LiveText::transitions>("transitions");
    type.field<&LiveText::collider>("collider");
    type.field<&LiveText::disappeared>("disappeared");
    type.method<&LiveText::Appear>("Appear");
    type.method<&LiveText::Disappear>("Disappear");
}

void LiveText::onStart() {
    if (AutoAppear) StartRoutine(life());
}

engine::Routine LiveText::life() {
    co_await engine::Seconds{AppearAfter};
    Appear();
    // Counted from the appearance, not from the start: with 2 and 5 the text hides after about 7
    // seconds.
    co_await engine::Seconds{DisappearAfter};
    Disappear();
}

// Unlike hiding, this has no guard, so each call begins the forward transition again.
void LiveText::Appear() {
    if (IHaveDoubleSideTransition* t = transitions.get())
        if (engine::TransitionPlayer* forward = t->ForwardTransition().get()) forward->begin(true);
    if (engine::BoxCollider2D* area = collider.get()) area->setEnabled(true);
    disappeared = false;
}

void LiveText::Disappear() {
    // Keeps the timer from replaying the backward transition when a hook has already hidden the
    // text.
    if (disappeared) return;
    if (IHaveDoubleSideTransition* t = transitions.get())
        if (engine::TransitionPlayer* backward = t->BackwardTransition().get()) backward->begin(true);
    if (engine::BoxCollider2D* area = collider.get()) area->setEnabled(false);
    disappeared = true;
}

}  // namespace game
