#include "game/presentation/decoration/LoopIndefinetely.h"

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
    // One wait, chosen before it: the web build's compiler (clang 14) crashes splitting a routine
    // that waits in both branches of an if.
    const engine::detail::WaitAwaitable wait =
        interval > 0.0f ? engine::detail::WaitAwaitable(engine::Seconds{interval}) : engine::detail::WaitAwaitable(engine::NextFrame{});
    co_await wait;
    StartRoutine(loop());
}

}  // namespace game
