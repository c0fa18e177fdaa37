#pragma once
// A renderer for element bodies: a named sprite shape coloured by its material alone (no tint of
// its own), the way a mesh takes its look from its material. Painting code that writes only
// material properties ("_BaseColor", "_EmissionColor") reaches everything it draws.
#include <string>

#include "engine/core/Vec2.h"
#include "engine/render/Renderer.h"

namespace engine {

class ShapeRenderer : public Renderer {
    HL_OBJECT(ShapeRenderer)
public:
    std::string shape = "Square";
    Vec2 size{1.0f, 1.0f};
};

}  // namespace engine
