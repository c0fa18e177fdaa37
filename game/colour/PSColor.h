#pragma once
#include "engine/reflect/Reflect.h"
#include "game/colour/ColorScheme.h"

namespace game {

// One look of a particle effect: the particles' colours and their trail's.
struct PSColor {
    HL_RECORD(PSColor)
    ColorScheme mainColor;
    ColorScheme TrailColor;
};

}  // namespace game
