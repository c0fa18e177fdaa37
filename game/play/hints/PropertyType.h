#pragma once
#include <cstdint>

#include "engine/reflect/EnumNames.h"

namespace game {

// What one hint step watches on its element.
enum class PropertyType : int32_t { Rotation = 0, Position = 1, Color = 2, State = 3 };
HL_ENUM(PropertyType, {"Rotation", 0}, {"Position", 1}, {"Color", 2}, {"State", 3})

}  // namespace game
