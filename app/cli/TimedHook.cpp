/*
 * Counts updates and, on the one that matches delayFrames, calls Fire, which raises its own count
 * before invoking the hook.
 */
#include "app/cli/TimedHook.h"

#include "engine/reflect/TypeBuilder.h"

namespace cli {

HL_REGISTER_OBJECT(TimedHook, Component) {
    type.field<&TimedHook::delayFrames>("delayFrames");
    type.field<&TimedHook::onElapsed>("onElapsed");
    type.field<&TimedHook::subject>("subject");
    type.field<&TimedHook::fired>("fired");
    type.method<&TimedHook::Fire>("Fire");
}

void TimedHook::onUpdate() {
    // The count is raised before the comparison, so a delay of 1 fires on the first update.
    if (++frames_ == delayFrames) Fire();
}

void TimedHook::Fire() {
    ++fired;
    onElapsed.invoke();
}

}  // namespace cli
