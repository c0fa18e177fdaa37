#include "engine/reflect/Event.h"

#include "engine/core/Log.h"

namespace engine {

void Event::invoke(const EventArgument& dynamicArgument) const {
    // Calls and listeners may change the lists while they run; walk by index, re-reading the size.
    for (size_t i = 0; i < calls_.size(); ++i) {
        const PersistentCall& call = calls_[i];
        Object* target = Object::resolve(call.target);
        if (!target) continue;  // a destroyed target is skipped, as authored hooks expect
        const MethodInfo* method = target->type().findMethod(call.method);
        if (!method) {
            Log::warning("event hook: " + target->type().name + " has no method \"" + call.method + "\"");
            continue;
        }
        const EventArgument& argument =
            std::holds_alternative<std::monostate>(call.argument) ? dynamicArgument : call.argument;
        method->invoke(target, argument);
    }
    for (size_t i = 0; i < listeners_.size(); ++i) {
        const ArgumentListener call = listeners_[i].call;  // copy: the listener may remove itself
        call(dynamicArgument);
    }
}

int Event::addListener(Listener listener) {
    return addListener(ArgumentListener([l = std::move(listener)](const EventArgument&) { l(); }));
}

int Event::addListener(ArgumentListener listener) {
    const int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Event::removeListener(int id) {
    for (size_t i = 0; i < listeners_.size(); ++i) {
        if (listeners_[i].id == id) {
            listeners_.erase(listeners_.begin() + static_cast<long>(i));
            return;
        }
    }
}

}  // namespace engine
