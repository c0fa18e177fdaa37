#pragma once
#include <cstdint>

namespace game {

// One component's wish for the click permission, keyed by its instance id.
struct changeRequester {
    changeRequester(int32_t id, bool v) : ID(id), value(v) {}
    int32_t ID;
    bool value;
};

}  // namespace game
