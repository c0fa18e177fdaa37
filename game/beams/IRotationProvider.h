#pragma once
#include "engine/core/Vec2.h"

namespace game {

// A component that decides an element's facing (the rotation controller). Elements read their
// Rotation from it when they (re)initialise.
class IRotationProvider {
public:
    virtual ~IRotationProvider() = default;
    virtual engine::Vec2 getCurrentRotation() = 0;
};

}  // namespace game
