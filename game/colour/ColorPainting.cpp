/*
 * Turns a colour value into paint: scheme looks the value up in a colour table, and the other
 * methods put the entry found, or the value itself for lights, onto the targets given. The class
 * holds no state, so callers bring the table and the lists, and must test the looked-up pointer
 * before using it. Empty references in the lists are skipped.
 */
#include "game/colour/ColorPainting.h"

#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/colour/ColoredLightExtension.h"

namespace game {

const ColorScheme* ColorPainting::scheme(const std::vector<ColorScheme>& table, int16_t color) {
    // Valid values run from 0 to size - 1: with an 8-entry table, 7 is the last hit, while 8 and
    // -1 give nullptr.
    if (color < 0 || static_cast<size_t>(color) >= table.size()) return nullptr;
    return &table[static_cast<size_t>(color)];
}

void ColorPainting::write(engine::Material& material, const ColorScheme& scheme, bool additional) {
    material.setColor(engine::Material::kBaseColor, scheme.baseColor);
    material.setColor(engine::Material::kEmissionColor, scheme.emmisionColor);
    if (!additional) return;
    for (const additionalColors& extra : scheme.additionalColours) material.setColor(extra.propertyName, extra.colorValue);
}

void ColorPainting::paintRenderers(const std::vector<engine::Ref<engine::Renderer>>& renderers,
                                   const ColorScheme& scheme, bool shareOne, bool additional) {
    if (shareOne) {
        engine::MaterialPtr shared;
        for (const auto& ref : renderers) {
            engine::Renderer* r = ref.get();
            if (!r) continue;
            // Holds until a renderer yields a material, so a leading renderer without one does not
            // stop the next from supplying it.
            if (!shared) {
                shared = r->material();
                if (shared) write(*shared, scheme, additional);
            }
            if (r->sharedMaterial() != shared) r->setMaterial(shared);
            if (auto* sprite = asSprite(r)) sprite->color = scheme.baseColor;
        }
        return;
    }
    for (const auto& ref : renderers) {
        engine::Renderer* r = ref.get();
        if (!r) continue;
        const engine::MaterialPtr& m = r->material();
        if (m) m->setColor(engine::Material::kBaseColor, scheme.baseColor);
        if (auto* sprite = asSprite(r)) sprite->color = scheme.baseColor;
        // The sprite tint is written before this exit because it lives on the renderer, so a
        // sprite without a material is still recoloured.
        if (!m) continue;
        m->setColor(engine::Material::kEmissionColor, scheme.emmisionColor);
        if (additional)
            for (const additionalColors& extra : scheme.additionalColours) m->setColor(extra.propertyName, extra.colorValue);
    }
}

engine::SpriteRenderer* ColorPainting::asSprite(engine::Renderer* renderer) {
    return renderer && renderer->type().isA(engine::SpriteRenderer::staticType()) ? static_cast<engine::SpriteRenderer*>(renderer)
                                                                                   : nullptr;
}

void ColorPainting::paintLights(const std::vector<engine::Ref<ColoredLightExtension>>& lights, int16_t color) {
    for (const auto& ref : lights)
        if (ColoredLightExtension* light = ref.get()) light->SetColor(color);
}

}  // namespace game
