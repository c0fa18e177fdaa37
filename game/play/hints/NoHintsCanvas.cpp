/*
 * Offers four actions, registered by name, that take and give back two effects: the click block
 * and the blur. Each request and its revert pass this component, so a turn-on needs its matching
 * turn-off on the same canvas.
 */
#include "game/play/hints/NoHintsCanvas.h"

#include <cstdint>

#include "engine/reflect/TypeBuilder.h"
#include "game/colour/GameData.h"
#include "game/progression/BlurRequest.h"

namespace game {

void NoHintsCanvas::TurnOn() { GameData::RequestClickPermissionChange(*this, false); }

void NoHintsCanvas::TurnOff() { GameData::RevertClickPermission(*this); }

void NoHintsCanvas::EnableBlur() { BlurRequest::request(*this, true); }

void NoHintsCanvas::DisableBlur() { BlurRequest::revert(*this); }

HL_REGISTER_OBJECT(NoHintsCanvas, engine::Component) {
    type.method<&NoHintsCanvas::TurnOn>("TurnOn");
    type.method<&NoHintsCanvas::TurnOff>("TurnOff");
    type.method<&NoHintsCanvas::EnableBlur>("EnableBlur");
    type.method<&NoHintsCanvas::DisableBlur>("DisableBlur");
}

}  // namespace game
