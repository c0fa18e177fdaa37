#pragma once
// The arc picture that shows a given sweep, in whole degrees.
#include <cstdint>
#include <string>

#include "engine/reflect/Reflect.h"

namespace game {

struct RotationSprite {
    HL_RECORD(RotationSprite)
    int32_t rotation = 0;
    std::string sprite;
};

}  // namespace game
