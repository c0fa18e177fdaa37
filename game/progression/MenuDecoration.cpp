/*
 * Switches a piece of scenery between its looks. Each public setter only starts a routine; one
 * frame later that routine paints the colour and then invokes the matching event. Nothing here
 * cancels an earlier routine, so two calls in a row both take effect, in turn.
 */
#include "game/progression/MenuDecoration.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "game/colour/AColorableObject.h"

namespace game {

void MenuDecoration::paint(int16_t color) {
    // Without a colourable only the event runs, so scenery can be driven by its hooks alone.
    if (!colorController) return;
    colorController->currentColor(color);
    colorController->UpdateColor();
}

engine::Routine MenuDecoration::active() {
    co_await engine::NextFrame{};
    paint(ActiveColor);
    OnActive.invoke();
}

engine::Routine MenuDecoration::inactive() {
    co_await engine::NextFrame{};
    paint(InActiveColor);
    OnInActive.invoke();
}

engine::Routine MenuDecoration::firstTime() {
    co_await engine::NextFrame{};
    // Scenery without a first-time transition falls back to exactly what active() does, so it
    // still ends up lit and OnFirstTime is not invoked.
    if (!hasFirstTimeTransition) {
        paint(ActiveColor);
        OnActive.invoke();
        co_return;
    }
    paint(ActiveColor);
    OnFirstTime.invoke();
}

void MenuDecoration::SetActiveColor() { StartRoutine(active()); }
void MenuDecoration::SetInActiveColor() { StartRoutine(inactive()); }
void MenuDecoration::SetFirstTimeColor() { StartRoutine(firstTime()); }

HL_REGISTER_OBJECT(MenuDecoration, engine::Component) {
    type.field<&MenuDecoration::ActiveColor>("ActiveColor");
    type.field<&MenuDecoration::InActiveColor>("InActiveColor");
    type.field<&MenuDecoration::OnActive>("OnActive");
    type.field<&MenuDecoration::OnInActive>("OnInActive");
    type.field<&MenuDecoration::OnFirstTime>("OnFirstTime");
    type.field<&MenuDecoration::colorController>("colorController");
    type.field<&MenuDecoration::hasFirstTimeTransition>("hasFirstTimeTransition");
    type.method<&MenuDecoration::SetActiveColor>("SetActiveColor");
    type.method<&MenuDecoration::SetInActiveColor>("SetInActiveColor");
    type.method<&MenuDecoration::SetFirstTimeColor>("SetFirstTimeColor");
}

}  // namespace game
