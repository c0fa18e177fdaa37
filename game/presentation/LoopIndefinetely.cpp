#include "game/presentation/LoopIndefinetely.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(LoopIndefinetely, engine::Component) {
    type.field<&LoopIndefinetely::AutoStart>("AutoStart");
    type.field<&LoopIndefinetely::interval>("interval");
    type.field<&LoopIndefinetely::Executing>("Executing");
    type.method<&LoopIndefinetely::StartLoop>("StartLoop");
}

void LoopIndefinetely::onStart() {
    if (AutoStart) StartRoutine(loop());
}

void LoopIndefinetely::StartLoop() {
    StopAllRoutines();
    StartRoutine(loop());
}

engine::Routine LoopIndefinetely::loop() {
    Executing.invoke();
    // A zero interval would wait no time at all and run the hook again within the same frame.
    if (interval > 0.0f) co_await engine::Seconds{interval};
    else co_await engine::NextFrame{};
    StartRoutine(loop());
}

}  // namespace game
