#pragma once
#include <cstdint>

namespace game {

// One overlay's wish for the board blur, keyed by its instance id.
struct blurRequester {
    blurRequester(int32_t id, bool v) : ID(id), value(v) {}
    int32_t ID;
    bool value;
};

}  // namespace game
