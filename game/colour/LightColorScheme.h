#pragma once
#include "engine/core/Color.h"
#include "engine/reflect/Reflect.h"

namespace game {

// The look of a 2-D light for one colour value.
struct LightColorScheme {
    HL_RECORD(LightColorScheme)
    engine::Color baseColor;
    float intensity = 1.0f;
};

}  // namespace game
