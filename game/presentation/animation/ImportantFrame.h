#pragma once
// A named marker on a key frame; a caller can ask to be told when it is shown.
#include <cstdint>
#include <string>
#include "engine/reflect/Reflect.h"

namespace game {

struct ImportantFrame {
    HL_RECORD(ImportantFrame)
    std::string index;
    int32_t frameNumber = 0;
};

}  // namespace game
