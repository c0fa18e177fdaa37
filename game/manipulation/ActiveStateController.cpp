/*
 * Keeps one on/off state and carries it over to the controlled element's isActive flag, the alpha
 * of fading objects, the active flag of toggling objects and an optional indicator. onCreate()
 * records the starting alphas before anything fades, since they are what "on" returns to. Toggle()
 * then changes the state with tweens, while RestoreBoardState() writes the alphas directly from
 * currentState.
 */
#include "game/manipulation/ActiveStateController.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/ColorAccess.h"
#include "engine/tween/TweenManager.h"
#include "game/manipulation/ControllerPieces.h"
#include "game/presentation/transitions/DoubleSideClickTransition.h"

namespace game {

HL_REGISTER_OBJECT(ActiveStateController, engine::Component) {
    type.field<&ActiveStateController::controlledObject>("controlledObject");
    type.stateField<&ActiveStateController::currentState>("currentState");
    type.field<&ActiveStateController::fadingObjects>("fadingObjects");
    type.field<&ActiveStateController::TogglingObjects>("TogglingObjects");
    type.field<&ActiveStateController::FadeTo>("FadeTo");
    type.field<&ActiveStateController::Vizualize>("Vizualize");
    type.field<&ActiveStateController::VizualizationSwitch>("VizualizationSwitch");
    type.field<&ActiveStateController::vizObject>("vizObject");
    type.field<&ActiveStateController::ObjectsAlphas>("ObjectsAlphas");
    type.method<&ActiveStateController::Toggle>("Toggle");
    type.implements("IBoardPiece");
}

// Any ObjectsAlphas set beforehand are discarded and measured again from the objects, and this
// must precede show(), which may start fading them.
void ActiveStateController::onCreate() {
    if (AObstacle* element = controlledObject.get()) element->isActive = currentState;
    if (Vizualize) {
        ControllerPieces::spawn(gameObject());
        if (VizualizationSwitch) {
            // The indicator stands at the controlled element, or at this object when none is set.
            const engine::Vec3 at = controlledObject ? controlledObject->transform().position() : transform().position();
            vizObject = &world().Instantiate(*VizualizationSwitch, at, engine::Vec3{});
        }
    }
    ObjectsAlphas.clear();
    for (const engine::Ref<engine::GameObject>& fading : fadingObjects) {
        // An empty reference or an object without a colour still gets an entry, 1, so that index k
        // means the same object in both lists.
        float alpha = 1.0f;
        if (engine::GameObject* object = fading.get()) {
            // A sprite's own colour, or else its material's: whatever the object is tinted by.
            if (engine::Object* target = engine::ColorAccess::resolveTarget(*object))
                alpha = engine::ColorAccess::find(*target)->get(*target, {}).a;
        }
        ObjectsAlphas.push_back(alpha);
    }
    // No alphas to restore yet: starting on leaves the objects as they are, starting off fades
    // them to FadeTo.
    show(currentState, false);
}

void ActiveStateController::Toggle() {
    ControllerPieces::playSound("Click");
    currentState = !currentState;
    // The element's flag has to change before recalculateAll() below, or the recalculation would
    // still meet the old state.
    if (AObstacle* element = controlledObject.get()) element->isActive = currentState;
    show(currentState, true);
    ControllerPieces::recalculateAll();
}

// Expects currentState to hold the wanted value already and brings the rest in line with it, with
// no click sound and no recalculateAll().
void ActiveStateController::RestoreBoardState() {
    if (AObstacle* element = controlledObject.get()) element->isActive = currentState;
    for (size_t k = 0; k < fadingObjects.size(); ++k) {
        engine::GameObject* object = fadingObjects[k].get();
        engine::Object* target = object ? engine::ColorAccess::resolveTarget(*object) : nullptr;
        if (!target) continue;
        // With a recorded alpha of 0.8 and a FadeTo of 0.2, on gives 0.8 and off gives 0.2. An
        // object with no recorded alpha becomes fully opaque when on.
        const float alpha = currentState ? (k < ObjectsAlphas.size() ? ObjectsAlphas[k] : 1.0f) : FadeTo;
        const engine::ColorAccess* access = engine::ColorAccess::find(*target);
        // The whole colour is read first so that only its alpha changes and the tint stays.
        engine::Color colour = access->get(*target, {});
        colour.a = alpha;
        access->set(*target, {}, colour);
    }
    for (const engine::Ref<engine::GameObject>& toggling : TogglingObjects)
        if (engine::GameObject* object = toggling.get()) object->SetActive(currentState);
    if (Vizualize) flipIndicator(currentState);
}

// `restoreAlphas` matters only when switching on; switching off always fades to FadeTo.
void ActiveStateController::show(bool on, bool restoreAlphas) {
    auto& tweens = world().service<engine::TweenManager>();
    for (size_t k = 0; k < fadingObjects.size(); ++k) {
        engine::GameObject* object = fadingObjects[k].get();
        if (!object) continue;
        if (!on) tweens.alpha(*object, FadeTo, kFadeSeconds);
        else if (restoreAlphas && k < ObjectsAlphas.size()) tweens.alpha(*object, ObjectsAlphas[k], kFadeSeconds);
    }
    // These switch at once, without waiting for the fades above.
    for (const engine::Ref<engine::GameObject>& toggling : TogglingObjects)
        if (engine::GameObject* object = toggling.get()) object->SetActive(on);
    if (Vizualize) flipIndicator(on);
}

// Also runs on creation and restoration, so a transition is started even when the state has not
// changed. An indicator without the transition component is left alone.
void ActiveStateController::flipIndicator(bool on) {
    engine::GameObject* indicator = vizObject.get();
    if (!indicator) return;
    auto* transition = indicator->GetComponentInChildren<DoubleSideClickTransition>(true);
    if (!transition) return;
    if (on) transition->StartForwardTransition();
    else transition->StartReverseTransition();
}

}  // namespace game
