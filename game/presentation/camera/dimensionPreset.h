#pragma once
#include <cstdint>

#include "engine/reflect/EnumNames.h"

namespace game {

// The board size a level is laid out for; the camera fits itself to it.
enum class dimensionPreset : int32_t { _6x11 = 0, _5x9 = 1, _4x7 = 2, _Menu = 3 };
HL_ENUM(dimensionPreset, {"_6x11", 0}, {"_5x9", 1}, {"_4x7", 2}, {"_Menu", 3})

}  // namespace game
