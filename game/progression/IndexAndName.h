#pragma once
#include <cstdint>
#include <string>

#include "engine/reflect/Reflect.h"

namespace game {

// The display name of one level number.
struct IndexAndName {
    HL_RECORD(IndexAndName)
    int32_t levelIndex = 0;
    std::string LevelName;
};

}  // namespace game
