#pragma once

namespace game {

// Something that can be switched off in the scene and is then skipped by the registries' walks.
class IMonitorDisabling {
public:
    virtual ~IMonitorDisabling() = default;
    virtual bool isDisabled() = 0;
};

}  // namespace game
