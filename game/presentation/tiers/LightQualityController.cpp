/*
 * Writes one shadow flag to the listed lights, and registers the list and its two switching
 * methods by name.
 */
#include "game/presentation/tiers/LightQualityController.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(LightQualityController, engine::Component) {
    type.field<&LightQualityController::lights>("lights");
    type.method<&LightQualityController::TurnOffShadows>("TurnOffShadows");
    type.method<&LightQualityController::TurnOnShadows>("TurnOnShadows");
}

// An entry whose reference resolves to null is skipped, and the others still change.
void LightQualityController::setShadows(bool on) {
    for (const auto& ref : lights)
        if (engine::Light2D* light = ref.get()) light->shadowsEnabled = on;
}

}  // namespace game
