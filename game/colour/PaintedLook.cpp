/*
 * Remembers what a paint left behind and compares it with the present state, so that a caller can
 * skip a repaint that would change nothing. painted() has to run after the paint, because it
 * records the material pointer, version and instance flag as painting left them; shows() then
 * answers true only while these still hold and each live sprite, image and text carries the
 * scheme's base colour.
 */
#include "game/colour/PaintedLook.h"

#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/colour/ColorPainting.h"

namespace game {

bool PaintedLook::shows(const ColorScheme& scheme, const Renderers& renderers, const Sprites& sprites, const Images& images,
                        const Texts& texts) const {
    // The saved colours are compared besides the address, since a scheme edited in place keeps its
    // address; after forget() the address is null and no scheme matches.
    if (scheme_ != &scheme || !(base_ == scheme.baseColor) || !(emission_ == scheme.emmisionColor) ||
        additional_ != scheme.additionalColours.size() || drawn_.size() != renderers.size())
        return false;
    for (size_t k = 0; k < renderers.size(); ++k) {
        const Drawn& drawn = drawn_[k];
        engine::Renderer* r = renderers[k].get();
        if (r != drawn.renderer) return false;
        if (!r) continue;
        const engine::MaterialPtr& m = r->sharedMaterial();
        if (m.get() != drawn.material || (m && m->version() != drawn.version) || r->hasMaterialInstance() != drawn.instance)
            return false;
        // The remembered sprite pointer is followed only once the renderer at this index is known
        // to be the same and not null.
        if (drawn.sprite && !(drawn.sprite->color == scheme.baseColor)) return false;
    }
    for (const auto& ref : sprites)
        if (const engine::SpriteRenderer* sprite = ref.get(); sprite && !(sprite->color == scheme.baseColor)) return false;
    for (const auto& ref : images)
        if (const engine::Image* image = ref.get(); image && !(image->color == scheme.baseColor)) return false;
    for (const auto& ref : texts)
        if (const engine::Text* text = ref.get(); text && !(text->color == scheme.baseColor)) return false;
    return true;
}

void PaintedLook::painted(const ColorScheme& scheme, const Renderers& renderers) {
    scheme_ = &scheme;
    base_ = scheme.baseColor;
    emission_ = scheme.emmisionColor;
    additional_ = scheme.additionalColours.size();
    drawn_.resize(renderers.size());
    for (size_t k = 0; k < renderers.size(); ++k) {
        Drawn& drawn = drawn_[k];
        engine::Renderer* r = renderers[k].get();
        // Cleared first, so an empty reference leaves a null renderer that shows() can match and
        // pass over.
        drawn = Drawn{};
        drawn.renderer = r;
        if (!r) continue;
        drawn.sprite = ColorPainting::asSprite(r);
        const engine::MaterialPtr& m = r->sharedMaterial();
        drawn.material = m.get();
        drawn.version = m ? m->version() : 0;
        drawn.instance = r->hasMaterialInstance();
    }
}

}  // namespace game
