#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/reflect/Reflect.h"

namespace game {

// A further named material colour written when a colour value is painted.
struct additionalColors {
    HL_RECORD(additionalColors)
    std::string propertyName;
    engine::Color colorValue;
};

}  // namespace game
