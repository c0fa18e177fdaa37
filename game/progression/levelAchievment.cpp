/*
 * Makes the condition record's fields known to reflection under their member names; a field left
 * out here would be unknown to code that reaches the record through reflection.
 */
#include "game/progression/levelAchievment.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(levelAchievment) {
    type.field<&levelAchievment::MonitoringStoreKey>("MonitoringStoreKey");
    type.field<&levelAchievment::monitoringData>("monitoringData");
    type.field<&levelAchievment::comparingType>("comparingType");
    type.field<&levelAchievment::requiredValue>("requiredValue");
    type.field<&levelAchievment::AchievmentPrefab>("AchievmentPrefab");
    type.field<&levelAchievment::RealtimeTask>("RealtimeTask");
}

}  // namespace game
