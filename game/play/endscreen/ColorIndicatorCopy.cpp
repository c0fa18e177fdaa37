/*
 * Instantiates the template first and paints only the copy, so the template keeps its own colour;
 * a copy with no colourable inside is still returned, just unpainted.
 */
#include "game/play/endscreen/ColorIndicatorCopy.h"

#include "engine/object/World.h"
#include "game/colour/AColorableObject.h"

namespace game {

engine::GameObject* ColorIndicatorCopy::make(engine::World& world, engine::GameObject* indicatorTemplate,
                                             engine::GameObject* parent, int16_t color) {
    if (!indicatorTemplate) return nullptr;
    engine::GameObject& dot = world.Instantiate(*indicatorTemplate, parent);
    if (auto* colorable = dot.GetComponentInChildren<AColorableObject>(true)) {
        colorable->currentColor(color);
        colorable->UpdateColor();
    }
    return &dot;
}

}  // namespace game
