/*
 * Publishes the steam's fields to reflection and ties its registration to its lifetime:
 * registerColored runs once the base onCreate is done, and unregisterColored runs on destruction.
 */
#include "game/colour/ColoredSteam.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

HL_REGISTER_OBJECT(ColoredSteam, AColorableObject) {
    type.field<&ColoredSteam::renderer>("renderer");
    type.field<&ColoredSteam::spRenderer>("spRenderer");
    type.field<&ColoredSteam::Colors>("Colors");
    type.field<&ColoredSteam::currentColorValue>("currentColorValue");
    type.field<&ColoredSteam::parent>("parent");
}

void ColoredSteam::onCreate() {
    AColorableObject::onCreate();
    registerColored();
}

void ColoredSteam::onDestroy() { unregisterColored(); }

}  // namespace game
