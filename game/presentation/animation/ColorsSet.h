#pragma once
// Interchangeable colours under one key.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/reflect/Reflect.h"

namespace game {

struct ColorsSet {
    HL_RECORD(ColorsSet)
    std::string index;
    std::vector<engine::Color> colors;
};

}  // namespace game
