/*
 * Steps one colourable through a list of possible colours, an entry per ChangeColor call, and can
 * show the list as a ring of swatches with the chosen one played forward. The methods share
 * currentColorIndex: creation derives it from the colourable's present colour, ChangeColor
 * advances it, and RestoreBoardState pushes it back out to the colourable and the swatches.
 * SetVizualization fills in each entry's transition, and the other methods then drive those
 * transitions. Only ChangeColor asks for the board to be recalculated.
 */
#include "game/colour/ColorController.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/beams/IElementAnimation.h"
#include "game/beams/ModifiableObjectsContainer.h"
#include "game/colour/ISoundRegistry.h"

namespace game {

HL_REGISTER_OBJECT(ColorController, engine::Component) {
    type.field<&ColorController::affectedObject>("affectedObject");
    type.field<&ColorController::possibleColors>("possibleColors");
    // The only field registered as state; RestoreBoardState derives the colour and the swatches
    // from it.
    type.stateField<&ColorController::currentColorIndex>("currentColorIndex");
    type.field<&ColorController::Vizualize>("Vizualize");
    type.field<&ColorController::ColorVizualization>("ColorVizualization");
    type.field<&ColorController::VizualizationAnchor>("VizualizationAnchor");
    type.field<&ColorController::maxVizualizationRadius>("maxVizualizationRadius");
    type.method<&ColorController::ChangeColor>("ChangeColor");
    type.method<&ColorController::SetVizualization>("SetVizualization");
    type.implements("IBoardPiece");
}

namespace {
// Colours sit below the presentation layer: the sound registry, the swatches' transitions and the
// sprite animation are reached through the interfaces they implement (ISoundRegistry,
// IHaveDoubleSideTransition, IElementAnimation), never by their names.
void begin(IHaveDoubleSideTransition* transition, bool forward) {
    // An entry has no transition when no swatch was made for it, so callers pass the pointer
    // unchecked.
    if (!transition) return;
    if (forward)
        transition->beginForward();
    else
        transition->beginBackward();
}
}  // namespace

// The index must be settled before SetVizualization, which highlights that entry. If a colour is
// listed twice the last match wins; with no match the index keeps its value.
void ColorController::onCreate() {
    if (AColorableObject* colour = affectedObject.get()) {
        const int16_t current = colour->currentColor();
        for (size_t k = 0; k < possibleColors.size(); ++k)
            if (possibleColors[k].color == current) currentColorIndex = static_cast<int32_t>(k);
    }
    if (Vizualize) SetVizualization();
}

// Index 0 sits on the positive y axis and later ones turn towards positive x. The radius grows
// with the root of the count and equals maxRadius at six: with four swatches it is about 0.82 of
// it, and index 1 lands at (r, 0). The count must not be zero.
engine::Vec3 ColorController::swatchPosition(size_t index, size_t count, float maxRadius) {
    const float n = static_cast<float>(count);
    const float r = maxRadius * std::sqrt(n / 6.0f);
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(index) / n;
    return {r * std::sin(angle), r * std::cos(angle), 0.0f};
}

void ColorController::SetVizualization() {
    // Started before the template check, so the animation plays even when there are no swatches to
    // build.
    if (gameObject().GetComponent<IElementAnimation>()) StartRoutine(spawnLater());
    if (!ColorVizualization) return;
    engine::World& w = world();
    const size_t n = possibleColors.size();
    for (size_t k = 0; k < n; ++k) {
        engine::GameObject& swatch = w.Instantiate(*ColorVizualization, VizualizationAnchor.get());
        swatch.transform().localPosition = swatchPosition(k, n, maxVizualizationRadius);
        ColorVizualizationStruct& entry = possibleColors[k];
        entry.VizualizationTransitions = swatch.GetComponentInChildren<IHaveDoubleSideTransition>(true);
        entry.VizualizationColorManager = swatch.GetComponentInChildren<AColorableObject>(true);
        if (AColorableObject* colour = entry.VizualizationColorManager.get()) {
            colour->currentColor(entry.color);
            colour->UpdateColor();
        }
    }
    // The index may lie outside the list, for instance when the list is empty.
    if (currentColorIndex >= 0 && static_cast<size_t>(currentColorIndex) < n)
        begin(possibleColors[static_cast<size_t>(currentColorIndex)].VizualizationTransitions.get(), true);
}

engine::Routine ColorController::spawnLater() {
    co_await engine::Seconds{kSpawnDelay};
    // Looked up again after the wait, since the component may have gone in the meantime.
    if (IElementAnimation* animation = gameObject().GetComponent<IElementAnimation>()) animation->playTransition("Spawn");
}

// Expects currentColorIndex to be restored already; an index outside the list changes nothing. It
// plays no sound and recalculates no beams.
void ColorController::RestoreBoardState() {
    if (currentColorIndex < 0 || static_cast<size_t>(currentColorIndex) >= possibleColors.size()) return;
    const int16_t colour = possibleColors[static_cast<size_t>(currentColorIndex)].color;
    if (AColorableObject* target = affectedObject.get()) {
        target->currentColor(colour);
        target->SetDefaultColor(colour);
    }
    // The swatch shown before the restore is not known here, so each one is given its direction.
    if (Vizualize)
        for (size_t k = 0; k < possibleColors.size(); ++k)
            begin(possibleColors[k].VizualizationTransitions.get(), static_cast<int32_t>(k) == currentColorIndex);
}

void ColorController::ChangeColor() {
    if (ISoundRegistry* sounds = ISoundRegistry::instance) sounds->playAudio("Click");
    if (possibleColors.empty()) return;
    ++currentColorIndex;
    // Wraps past the end: with three colours, 2 becomes 3 and then 0. A negative index also ends
    // at 0.
    if (currentColorIndex < 0 || static_cast<size_t>(currentColorIndex) >= possibleColors.size()) currentColorIndex = 0;
    const int16_t colour = possibleColors[static_cast<size_t>(currentColorIndex)].color;
    if (AColorableObject* target = affectedObject.get()) {
        target->currentColor(colour);
        // The default follows the choice, so falling back to it does not bring the earlier colour
        // back.
        target->SetDefaultColor(colour);
    }
    if (Vizualize) {
        for (size_t k = 0; k < possibleColors.size(); ++k)
            if (static_cast<int32_t>(k) != currentColorIndex)
                begin(possibleColors[k].VizualizationTransitions.get(), false);
        begin(possibleColors[static_cast<size_t>(currentColorIndex)].VizualizationTransitions.get(), true);
    }
    // Comes last so that the recalculation sees the new colour.
    if (ModifiableObjectsContainer* scheduler = ModifiableObjectsContainer::instance) scheduler->RecalculateAll();
}

}  // namespace game
