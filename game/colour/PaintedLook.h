#pragma once
// What a colourable last painted into its renderers, sprites, images and labels: painting the
// same colour scheme again changes nothing while every material drawn with is still the one
// painted, unchanged (engine::Material::version), and every tint is still the scheme's. After
// every recalculation all colourables repaint, and most of them show the colour they showed;
// those paints are left out.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/object/Ref.h"
#include "game/colour/ColorScheme.h"

namespace engine {
class Image;
class Material;
class Renderer;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace game {

class PaintedLook {
public:
    using Renderers = std::vector<engine::Ref<engine::Renderer>>;
    using Sprites = std::vector<engine::Ref<engine::SpriteRenderer>>;
    using Images = std::vector<engine::Ref<engine::Image>>;
    using Texts = std::vector<engine::Ref<engine::Text>>;

    // Painting `scheme` now would write only what is there already.
    bool shows(const ColorScheme& scheme, const Renderers& renderers, const Sprites& sprites, const Images& images,
               const Texts& texts) const;
    // Just painted with `scheme`.
    void painted(const ColorScheme& scheme, const Renderers& renderers);
    void forget() { scheme_ = nullptr; }

private:
    struct Drawn {
        engine::Renderer* renderer = nullptr;
        engine::SpriteRenderer* sprite = nullptr;  // the renderer, when it is a sprite renderer
        const engine::Material* material = nullptr;
        uint64_t version = 0;
        bool instance = false;
    };
    const ColorScheme* scheme_ = nullptr;
    engine::Color base_, emission_;
    size_t additional_ = 0;
    std::vector<Drawn> drawn_;
};

}  // namespace game
