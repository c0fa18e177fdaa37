#pragma once
#include <cstdint>

#include "engine/object/Object.h"

namespace game {

// One component's wish for the click permission, keyed by its full instance id; `owner`, when
// set, is the component itself, and the wish goes when it is destroyed.
struct changeRequester {
    changeRequester(uint64_t id, bool v, engine::ObjectHandle o = {}) : ID(id), value(v), owner(o) {}
    uint64_t ID;
    bool value;
    engine::ObjectHandle owner;
};

}  // namespace game
