/*
 * Keeps an object's colour value and paints it onto the object's drawing and lights.
 * CalculateColor and FallbackToDefaultColor only record a value and pass it on; UpdateColor later
 * paints the recorded value through SetColor and repaints the associated objects. SetColor finds
 * the scheme in Colors and asks look whether painting can be skipped. The object is registered
 * from onCreate to onDestroy.
 */
#include "game/colour/ColoredObject.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/colour/ColorPainting.h"
#include "game/colour/ColoredLightExtension.h"
#include "game/colour/IColorTransitionPlayer.h"

namespace game {

HL_REGISTER_OBJECT(ColoredObject, AColorableObject) {
    type.field<&ColoredObject::OptimizedSpriteRenderers>("OptimizedSpriteRenderers");
    type.field<&ColoredObject::renderer>("renderer");
    type.field<&ColoredObject::spRenderer>("spRenderer");
    type.field<&ColoredObject::img>("img");
    type.field<&ColoredObject::txt>("txt");
    type.field<&ColoredObject::Colors>("Colors");
    type.field<&ColoredObject::currentColorValue>("currentColorValue");
    type.field<&ColoredObject::defaultColor>("defaultColor");
    type.field<&ColoredObject::lights>("lights");
    type.field<&ColoredObject::optimizeRenderers>("optimizeRenderers");
    type.field<&ColoredObject::ExcludeFromAutomaticUpdate>("ExcludeFromAutomaticUpdate");
}

void ColoredObject::creationColour() {
    // An excluded object only records its default here; its drawing is left as it is until
    // SetColor is called or UpdateColor(true) paints it.
    if (ExcludeFromAutomaticUpdate) currentColor(defaultColor);
    else SetColor(defaultColor);
}

void ColoredObject::onCreate() {
    AColorableObject::onCreate();
    registerColored();
    creationColour();
}

void ColoredObject::onDestroy() { unregisterColored(); }

void ColoredObject::CalculateColor(const std::vector<engine::Ref<Laser>>& incomingLasers) {
    int16_t combined = defaultColor;
    combineIncoming(incomingLasers, combined);
    currentColor(combined);
}

void ColoredObject::currentColor(int16_t value) {
    currentColorValue = value;
    passOn(value);
}

void ColoredObject::UpdateColor() {
    // The exclusion covers this object's own paint only; associated objects are repainted either
    // way.
    if (!ExcludeFromAutomaticUpdate) SetColor(currentColorValue);
    repaintAssociated(currentColorValue);
}

void ColoredObject::UpdateColor(bool HighestPriority) {
    if (HighestPriority || !ExcludeFromAutomaticUpdate) SetColor(currentColorValue);
    repaintAssociated(currentColorValue, HighestPriority);
}

void ColoredObject::SetColor(int16_t color) {
    if (const ColorScheme* scheme = ColorPainting::scheme(Colors, color)) {
        // When look reports the scheme as already shown, materials and tints are left alone. The
        // lights are still set, because look is not given them, and the value is still recorded
        // and passed on.
        if (look.shows(*scheme, renderer, spRenderer, img, txt)) {
            ColorPainting::paintLights(lights, color);
            currentColor(color);
            return;
        }
        ColorPainting::paintRenderers(renderer, *scheme, optimizeRenderers);
        for (const auto& ref : spRenderer)
            if (engine::SpriteRenderer* sprite = ref.get()) sprite->color = scheme->baseColor;
        // Interface images and labels carry a tint, not a material of their own.
        for (const auto& ref : img)
            if (engine::Image* image = ref.get()) image->color = scheme->baseColor;
        for (const auto& ref : txt)
            if (engine::Text* text = ref.get()) text->color = scheme->baseColor;
        ColorPainting::paintLights(lights, color);
        // Noted last, once the drawing matches the scheme, since the next SetColor relies on it to
        // decide whether painting can be skipped.
        look.painted(*scheme, renderer);
    }
    // Reached for a value without a table entry too: with 8 entries, value 8 paints nothing,
    // lights included, yet is still recorded and passed on.
    currentColor(color);
}

std::vector<engine::MaterialPtr> ColoredObject::GetSharedMaterial() {
    // The first renderer that is set speaks for them all, and sprites are asked only when there is
    // none; the result holds one entry or is empty.
    for (const auto& ref : renderer)
        if (engine::Renderer* r = ref.get()) return {r->sharedMaterial()};
    for (const auto& ref : spRenderer)
        if (engine::SpriteRenderer* r = ref.get()) return {r->sharedMaterial()};
    return {};
}

void ColoredObject::SetSharedMaterial(const std::vector<engine::MaterialPtr>& materials, int16_t sharedColor) {
    if (materials.empty() || !materials[0]) return;
    // With OptimizedSpriteRenderers, sprites are tinted for this object's own colour: own value 2
    // and sharedColor 4 give the tint of entry 2. If the chosen value has no entry, the material
    // is swapped and sprite colours stay untouched.
    const ColorScheme* tint = ColorPainting::scheme(Colors, OptimizedSpriteRenderers ? currentColorValue : sharedColor);
    auto impose = [&](engine::Renderer& r) {
        r.setSharedMaterial(materials[0]);
        if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(&r))
            if (tint) sprite->color = tint->baseColor;
    };
    for (const auto& ref : renderer)
        if (engine::Renderer* r = ref.get()) impose(*r);
    for (const auto& ref : spRenderer)
        if (engine::SpriteRenderer* r = ref.get()) impose(*r);
}

void ColoredObject::Respawn() {
    creationColour();
    AcceptingVector.clear();
    prune();
}

void ColoredObject::CopyFrom(IRespawnable& source) {
    auto* other = dynamic_cast<AColorableObject*>(&source);
    if (!other) return;
    // A copy paints its own material instances instead of drawing with the source's: the source
    // is usually released and repainted at once, and a shared material would recolour the copy.
    AcceptingVector = other->AcceptingVector;
    // Records, paints and passes on in one step, whatever ExcludeFromAutomaticUpdate says.
    SetColor(other->currentColor());
}

void ColoredObject::InvokeColorTransition(const std::string& trName) {
    // Each renderer's material gets the transition in turn, then the object itself once more.
    IColorTransitionPlayer* player = GetComponent<IColorTransitionPlayer>();
    if (!player) return;
    for (const auto& r : renderer)
        if (engine::Renderer* target = r.get()) player->playColorTransition(trName, target);
    for (const auto& r : spRenderer)
        if (engine::SpriteRenderer* target = r.get()) player->playColorTransition(trName, target);
    player->playColorTransition(trName, nullptr);
}

}  // namespace game
