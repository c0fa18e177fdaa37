#pragma once
// One orientation of a turning element: the picture's angles and the beam direction it faces.
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/reflect/Reflect.h"

namespace game {

struct AssociatedVector {
    HL_RECORD(AssociatedVector)
    engine::Vec3 rotation;
    engine::Vec2 directionalVector;
};

}  // namespace game
