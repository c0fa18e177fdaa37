#pragma once
#include <cstdint>

namespace game {

// One overlay's wish for the board blur, keyed by its full instance id.
struct blurRequester {
    blurRequester(uint64_t id, bool v) : ID(id), value(v) {}
    uint64_t ID;
    bool value;
};

}  // namespace game
