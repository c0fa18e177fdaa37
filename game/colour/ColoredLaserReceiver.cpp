/*
 * Runs a receiver on two colours kept apart: currentColorValue, worked out from the incoming
 * beams, and requiredColor, which is the one painted and passed on. CalculateColor and Recalculate
 * change only the first; UpdateColor then repaints and lets matchStep compare the two. The match
 * events therefore fire during the repaint and not while the colour is still being worked out.
 */
#include "game/colour/ColoredLaserReceiver.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/beams/ModifiableObjectsContainer.h"
#include "game/colour/ColorPainting.h"
#include "game/colour/ColoredLightExtension.h"

namespace game {

HL_REGISTER_OBJECT(ColoredLaserReceiver, AColorableObject) {
    type.field<&ColoredLaserReceiver::OptimizedSpriteRenderers>("OptimizedSpriteRenderers");
    type.field<&ColoredLaserReceiver::renderer>("renderer");
    type.field<&ColoredLaserReceiver::Colors>("Colors");
    type.field<&ColoredLaserReceiver::currentColorValue>("currentColorValue");
    type.field<&ColoredLaserReceiver::requiredColor>("requiredColor");
    type.field<&ColoredLaserReceiver::OnMatch>("OnMatch");
    type.field<&ColoredLaserReceiver::OnUnMatch>("OnUnMatch");
    type.field<&ColoredLaserReceiver::lights>("lights");
    type.field<&ColoredLaserReceiver::optimizeRenderers>("optimizeRenderers");
    type.field<&ColoredLaserReceiver::ExcludeFromAutomaticUpdate>("ExcludeFromAutomaticUpdate");
    type.stateField<&ColoredLaserReceiver::currentState>("currentState");
    type.implements("IRecalculatable");
}

void ColoredLaserReceiver::creationColour() {
    // An excluded receiver is not painted here and only has its arriving colour reset; painting it
    // takes a direct SetColor or an update with HighestPriority.
    if (ExcludeFromAutomaticUpdate) currentColor(6);
    else SetColor(requiredColor);
}

void ColoredLaserReceiver::onCreate() {
    AColorableObject::onCreate();
    registerColored();
    creationColour();
    ModifiableObjectsContainer::add(*this);
}

void ColoredLaserReceiver::onDestroy() {
    unregisterColored();
    // A destroyed receiver must not be recalculated again.
    ModifiableObjectsContainer::remove(*this);
}

void ColoredLaserReceiver::CalculateColor(const std::vector<engine::Ref<Laser>>& incomingLasers) {
    int16_t combined = 6;
    combineIncoming(incomingLasers, combined);
    currentColor(combined);
}

void ColoredLaserReceiver::currentColor(int16_t value) {
    currentColorValue = value;
    // Associated objects show what the receiver wants: when colour 2 arrives and 4 is required, 4
    // is still what they are given.
    passOn(requiredColor);
}

void ColoredLaserReceiver::UpdateColor(bool HighestPriority) {
    if (HighestPriority || !ExcludeFromAutomaticUpdate) SetColor(requiredColor);
    if (HighestPriority) repaintAssociated(requiredColor, true);
    else repaintAssociated(requiredColor);
    // Runs for excluded receivers too, since the exclusion concerns painting and not matching.
    matchStep();
}

void ColoredLaserReceiver::matchStep() {
    // Suppose 2 is required and currentState is true. If the colour drops to 6 and is back at 2
    // before the next repaint, nothing fires; if it is still 6 at the repaint, OnUnMatch fires
    // once.
    if (currentColorValue == requiredColor) {
        if (!currentState) {
            // The state changes before the event goes out, so a handler that leads back into
            // UpdateColor does not fire it a second time.
            currentState = true;
            OnMatch.invoke();
        }
    } else if (currentState) {
        currentState = false;
        OnUnMatch.invoke();
    }
}

void ColoredLaserReceiver::SetColor(int16_t color) {
    // Painting leaves currentColorValue untouched, so showing the required colour can never count
    // as receiving it.
    if (const ColorScheme* scheme = ColorPainting::scheme(Colors, color))
        ColorPainting::paintRenderers(renderer, *scheme, optimizeRenderers);
    ColorPainting::paintLights(lights, color);
}

std::vector<engine::MaterialPtr> ColoredLaserReceiver::GetSharedMaterial() {
    for (const auto& ref : renderer)
        if (engine::Renderer* r = ref.get()) return {r->sharedMaterial()};
    return {};
}

void ColoredLaserReceiver::SetSharedMaterial(const std::vector<engine::MaterialPtr>& materials, int16_t sharedColor) {
    if (materials.empty() || !materials[0]) return;
    const ColorScheme* tint = ColorPainting::scheme(Colors, OptimizedSpriteRenderers ? currentColorValue : sharedColor);
    for (const auto& ref : renderer)
        if (engine::Renderer* r = ref.get()) {
            r->setSharedMaterial(materials[0]);
            if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(r))
                if (tint) sprite->color = tint->baseColor;
        }
}

void ColoredLaserReceiver::Respawn() {
    creationColour();
    AcceptingVector.clear();
    prune();
}

}  // namespace game
