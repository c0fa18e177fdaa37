#pragma once
#include <cstdint>

#include "engine/reflect/EnumNames.h"

namespace game {

// How a saved value is held against a condition's required value (strings always test equality).
enum class comparisonType : int32_t { MoreEqaul = 0, LessEqual = 1, Equal = 2 };
HL_ENUM(comparisonType, {"MoreEqaul", 0}, {"LessEqual", 1}, {"Equal", 2})

}  // namespace game
