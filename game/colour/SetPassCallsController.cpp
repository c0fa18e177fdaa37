/*
 * Registers the controller under its batching base, adding no fields.
 */
#include "game/colour/SetPassCallsController.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(SetPassCallsController, ASetPassCallsController) {}

}  // namespace game
