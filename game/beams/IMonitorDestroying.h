#pragma once

namespace game {

// Tells whether the object is on its way out, for lists that outlive their members.
class IMonitorDestroying {
public:
    virtual ~IMonitorDestroying() = default;
    virtual bool isDestroyed() = 0;
};

}  // namespace game
