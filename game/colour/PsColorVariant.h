#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "game/colour/PSColor.h"

namespace game {

// The interchangeable looks of a particle effect for one colour value; one is drawn per paint.
struct PsColorVariant {
    HL_RECORD(PsColorVariant)
    std::vector<PSColor> variants;
};

}  // namespace game
