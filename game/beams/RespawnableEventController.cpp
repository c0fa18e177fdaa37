/*
 * Registers the component for reflection, exposing its `OnRespawn` event and its `IRespawnable`
 * interface.
 */
#include "game/beams/RespawnableEventController.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(RespawnableEventController, engine::Component) {
    type.field<&RespawnableEventController::OnRespawn>("OnRespawn");
    type.implements("IRespawnable");
}

}  // namespace game
