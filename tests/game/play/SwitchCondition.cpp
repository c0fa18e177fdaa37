/*
 * Registers a SwitchCondition component type that implements the IWinCondition interface.
 */
#include "engine/reflect/TypeBuilder.h"
#include "tests/game/play/PlayFixture.h"

namespace playtest {

HL_REGISTER_OBJECT(SwitchCondition, engine::Component) { type.implements("IWinCondition"); }

}  // namespace playtest
