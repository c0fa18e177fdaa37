#pragma once
// Draws one named sprite (see SpriteLibrary) centred on its object, tinted by `color` and by its
// material's "_BaseColor"; "_EmissionColor" adds glow.
#include <string>

#include "engine/core/Vec2.h"
#include "engine/render/Renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
    HL_OBJECT(SpriteRenderer)
public:
    std::string sprite = "Square";
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    Vec2 size{1.0f, 1.0f};  // world units before the transform's scale
};

}  // namespace engine
