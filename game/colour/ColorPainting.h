#pragma once
// The painting steps the colourables share: writing a colour scheme into renderers' materials
// and recolouring lights.
#include <cstdint>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/render/Material.h"
#include "game/colour/ColorScheme.h"

namespace engine {
class Renderer;
class SpriteRenderer;
}

namespace game {

class ColoredLightExtension;

class ColorPainting {
public:
    // The table entry for a colour value, or nullptr when the table has none (nothing is painted).
    static const ColorScheme* scheme(const std::vector<ColorScheme>& table, int16_t color);
    // "_BaseColor", "_EmissionColor", then the additional colours (when asked), in that order.
    static void write(engine::Material& material, const ColorScheme& scheme, bool additional = true);
    // Each renderer gets the scheme in its own material instance and sprite renderers are tinted;
    // with `shareOne`, the first renderer's instance is painted once and handed to all of them.
    static void paintRenderers(const std::vector<engine::Ref<engine::Renderer>>& renderers, const ColorScheme& scheme,
                               bool shareOne, bool additional = true);
    static void paintLights(const std::vector<engine::Ref<ColoredLightExtension>>& lights, int16_t color);
    // The renderer as a sprite renderer, or nullptr; by its reflected type, without a cast.
    static engine::SpriteRenderer* asSprite(engine::Renderer* renderer);
};

}  // namespace game
