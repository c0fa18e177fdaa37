/*
 * Registers a decoration group's fields with reflection. MenuManager::applyDecorations copies the
 * four condition fields into a mission record to have them tested like a mission.
 */
#include "game/progression/MenuDec.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(MenuDec) {
    type.field<&MenuDec::requiredLevel>("requiredLevel");
    type.field<&MenuDec::MonitoringStoreKey>("MonitoringStoreKey");
    type.field<&MenuDec::monitoringData>("monitoringData");
    type.field<&MenuDec::comparingType>("comparingType");
    type.field<&MenuDec::requiredValue>("requiredValue");
    type.field<&MenuDec::Decorations>("Decorations");
}

}  // namespace game
