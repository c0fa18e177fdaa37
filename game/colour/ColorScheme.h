#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/reflect/Reflect.h"
#include "game/colour/additionalColors.h"

namespace game {

// The look of one colour value: base and emission colours and any further material colours.
struct ColorScheme {
    HL_RECORD(ColorScheme)
    engine::Color baseColor;
    engine::Color emmisionColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<additionalColors> additionalColours;
};

}  // namespace game
