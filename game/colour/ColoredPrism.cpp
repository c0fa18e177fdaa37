/*
 * Paints a prism and answers reads of its colour according to how many beams light it.
 * currentColorValue holds the mix; currentTilt flips on each read made with fewer than two beams,
 * so the getter is not a plain read and an extra call shifts which reader gets which hue. Setting
 * a colour, which SetColor and thereby UpdateColor also do, draws the tilt anew.
 */
#include "game/colour/ColoredPrism.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/SpriteRenderer.h"
#include "game/beams/LasersMath.h"
#include "game/beams/Prism.h"
#include "game/colour/ColorPainting.h"
#include "game/colour/ColoredLightExtension.h"

namespace game {

HL_REGISTER_OBJECT(ColoredPrism, AColorableObject) {
    type.field<&ColoredPrism::renderer>("renderer");
    type.field<&ColoredPrism::spRenderer>("spRenderer");
    type.field<&ColoredPrism::Colors>("Colors");
    type.field<&ColoredPrism::currentColorValue>("currentColorValue");
    type.field<&ColoredPrism::currentTilt>("currentTilt");
    type.field<&ColoredPrism::defaultColor>("defaultColor");
    type.field<&ColoredPrism::lights>("lights");
    type.field<&ColoredPrism::ObstacleController>("ObstacleController");
}

void ColoredPrism::onCreate() {
    AColorableObject::onCreate();
    registerColored();
    SetColor(defaultColor);
}

void ColoredPrism::onDestroy() { unregisterColored(); }

void ColoredPrism::CalculateColor(const std::vector<engine::Ref<Laser>>& incomingLasers) {
    int16_t combined = defaultColor;
    combineIncoming(incomingLasers, combined);
    currentColor(combined);
}

int16_t ColoredPrism::currentColor() {
    AObstacle* element = ObstacleController.get();
    // The element test must come before the static_cast; an empty ObstacleController takes the
    // alternating path below.
    if (element && element->isPrismElement() && static_cast<Prism*>(element)->IncomingLasersCount >= 2)
        return currentColorValue;
    // With value 2 and tilt 1, this read stores -1 and asks for a step of -1 from 2; the next
    // stores 1 and asks for +1.
    const int16_t t = currentTilt;
    currentTilt = static_cast<int16_t>(-t);
    return LasersMath::IncreaseColor(currentColorValue, static_cast<int16_t>(-t));
}

void ColoredPrism::currentColor(int16_t value) {
    currentColorValue = value;
    currentTilt = world().random().range(0, 2) == 0 ? int16_t{1} : int16_t{-1};
    passOn(value);
}

void ColoredPrism::UpdateColor() {
    SetColor(currentColorValue);
    passOn(currentColorValue);
}

void ColoredPrism::SetColor(int16_t color) {
    if (const ColorScheme* scheme = ColorPainting::scheme(Colors, color)) {
        ColorPainting::paintRenderers(renderer, *scheme, false, false);
        for (const auto& ref : spRenderer)
            if (engine::SpriteRenderer* sprite = ref.get()) sprite->color = scheme->baseColor;
    }
    // Stands outside the table check, so lights get the value even when Colors has no entry for
    // it.
    ColorPainting::paintLights(lights, color);
    currentColor(color);
}

}  // namespace game
