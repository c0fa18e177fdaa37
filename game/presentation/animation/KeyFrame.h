#pragma once
// One frame of a sprite-frame animation: the sprite shown and for how many fixed steps.
#include <cstdint>
#include <string>
#include "engine/reflect/Reflect.h"

namespace game {

struct KeyFrame {
    HL_RECORD(KeyFrame)
    std::string sprite;
    int32_t frameTime = 0;
};

}  // namespace game
