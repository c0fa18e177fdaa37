/*
 * Turns the effect's polled state into two events, using a pair of flags that change together so
 * each event fires only on a change.
 */
#include "game/presentation/decoration/ParticleSystemCallbackController.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(ParticleSystemCallbackController, engine::Component) {
    type.field<&ParticleSystemCallbackController::tracking>("tracking");
    type.field<&ParticleSystemCallbackController::OnParticleSystemStart>("OnParticleSystemStart");
    type.field<&ParticleSystemCallbackController::OnParticleSystemFinish>("OnParticleSystemFinish");
    type.field<&ParticleSystemCallbackController::started>("started");
    type.field<&ParticleSystemCallbackController::finished>("finished");
}

engine::Routine ParticleSystemCallbackController::checkPS() {
    for (;;) {
        // The wait comes first, so a change is noticed up to one interval late, and a burst
        // shorter than that can pass unseen.
        co_await engine::Seconds{kPollSeconds};
        const engine::ParticleSystem* effect = tracking.get();
        // A missing effect counts as stopped, so losing it after a start reports the finish.
        if (effect && effect->isAlive()) {
            if (!started) {
                started = true;
                finished = false;
                OnParticleSystemStart.invoke();
            }
        } else if (!finished) {
            started = false;
            finished = true;
            OnParticleSystemFinish.invoke();
        }
    }
}

}  // namespace game
