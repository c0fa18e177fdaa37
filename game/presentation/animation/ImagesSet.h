#pragma once
// Interchangeable sprites under one key.
#include <string>
#include <vector>
#include "engine/reflect/Reflect.h"

namespace game {

struct ImagesSet {
    HL_RECORD(ImagesSet)
    std::string index;
    std::vector<std::string> sprites;
};

}  // namespace game
