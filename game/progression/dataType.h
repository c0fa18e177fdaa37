#pragma once
#include <cstdint>

#include "engine/reflect/EnumNames.h"

namespace game {

// How a saved value is read when a condition tests it.
enum class dataType : int32_t { int_ = 0, string_ = 1, float_ = 2 };
HL_ENUM(dataType, {"int_", 0}, {"string_", 1}, {"float_", 2})

}  // namespace game
