/*
 * Announces the end of the catalogue through an event, and returns to the map through
 * SceneContainer.
 */
#include "game/progression/NoMoreLevelsCanvas.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/colour/GameData.h"
#include "game/progression/BlurRequest.h"
#include "game/progression/SceneContainer.h"

namespace game {

void NoMoreLevelsCanvas::onCreate() { instance = this; }

void NoMoreLevelsCanvas::onDestroy() {
    if (instance == this) instance = nullptr;
}

// SceneContainer::load invokes OnShow directly, so anything added here would not run on that path.
void NoMoreLevelsCanvas::Show() { OnShow.invoke(); }

void NoMoreLevelsCanvas::ReturntoMenu() {
    // Normal speed is restored first, and this happens even when there is no SceneContainer to
    // load the menu.
    GameData::TimeScale(world(), 1.0f);
    if (SceneContainer::instance) SceneContainer::instance->LoadMenu();
}

void NoMoreLevelsCanvas::EnableBlur() { BlurRequest::request(*this, true); }
void NoMoreLevelsCanvas::DisableBlur() { BlurRequest::revert(*this); }

HL_REGISTER_OBJECT(NoMoreLevelsCanvas, engine::Component) {
    type.field<&NoMoreLevelsCanvas::OnShow>("OnShow");
    type.method<&NoMoreLevelsCanvas::Show>("Show");
    type.method<&NoMoreLevelsCanvas::ReturntoMenu>("ReturntoMenu");
    type.method<&NoMoreLevelsCanvas::EnableBlur>("EnableBlur");
    type.method<&NoMoreLevelsCanvas::DisableBlur>("DisableBlur");
}

}  // namespace game
