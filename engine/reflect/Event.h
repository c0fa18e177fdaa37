#pragma once
// An event hook: authored persistent calls (target, method, optional argument) followed by
// run-time listeners, invoked in that order.
#include <functional>
#include <string>
#include <vector>

#include "engine/reflect/TypeInfo.h"

namespace engine {

struct PersistentCall {
    ObjectHandle target;
    std::string method;
    // When empty, the argument passed to invoke() (if any) is handed on.
    EventArgument argument;
};

class Event {
public:
    using Listener = std::function<void()>;
    using ArgumentListener = std::function<void(const EventArgument&)>;

    void invoke() const { invoke(EventArgument{}); }
    void invoke(const EventArgument& dynamicArgument) const;

    // Returns an id for removeListener.
    int addListener(Listener listener);
    int addListener(ArgumentListener listener);
    void removeListener(int id);
    void removeAllListeners() { listeners_.clear(); }

    std::vector<PersistentCall>& persistentCalls() { return calls_; }
    const std::vector<PersistentCall>& persistentCalls() const { return calls_; }
    size_t listenerCount() const { return listeners_.size(); }

private:
    struct Entry {
        int id;
        ArgumentListener call;
    };
    std::vector<PersistentCall> calls_;
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
