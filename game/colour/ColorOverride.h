#pragma once
#include <cstdint>

#include "engine/reflect/Reflect.h"

namespace game {

// A level's pull on colour mixing: a running mean near `Color` is moved `priority` toward it.
struct ColorOverride {
    HL_RECORD(ColorOverride)
    int16_t Color = 6;
    float priority = 0.0f;
};

}  // namespace game
