/*
 * Registers the button and handles its tap: the touch is counted before the hook runs, so handlers
 * already see it in the count.
 */
#include "game/manipulation/Button.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/colour/GameData.h"
#include "game/manipulation/ControllerPieces.h"

namespace game {

HL_REGISTER_OBJECT(Button, engine::Component) {
    type.field<&Button::OnClick>("OnClick");
    type.method<&Button::OnTouch>("OnTouch");
    type.implements("ITouchReceiver");
}

void Button::OnTouch() {
    if (!GameData::AllowClicks) return;
    ControllerPieces::countTouch();
    OnClick.invoke();
}

}  // namespace game
