/*
 * Gives each live light in the list the colour and intensity of one table entry.
 */
#include "game/colour/ColoredLightExtension.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Light2D.h"

namespace game {

HL_REGISTER_OBJECT(ColoredLightExtension, engine::Component) {
    type.field<&ColoredLightExtension::lights>("lights");
    type.field<&ColoredLightExtension::Colors>("Colors");
}

void ColoredLightExtension::SetColor(int16_t color) {
    // With the default table of 8 entries, 0 to 7 are applied, while -1 and 8 leave the lights as
    // they were.
    if (color < 0 || static_cast<size_t>(color) >= Colors.size()) return;
    const LightColorScheme& scheme = Colors[static_cast<size_t>(color)];
    for (const auto& ref : lights)
        if (engine::Light2D* light = ref.get()) {
            light->color = scheme.baseColor;
            light->intensity = scheme.intensity;
        }
}

}  // namespace game
