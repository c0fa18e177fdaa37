#pragma once
// One condition on a saved value: a mission of a level, a rule for opening a level, or a map
// decoration's condition. A completed mission is one token.
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Reflect.h"
#include "game/progression/IRealtimeTask.h"
#include "game/progression/comparisonType.h"
#include "game/progression/dataType.h"

namespace game {

struct levelAchievment {
    HL_RECORD(levelAchievment)
    std::string MonitoringStoreKey;
    dataType monitoringData = dataType::int_;
    comparisonType comparingType = comparisonType::MoreEqaul;
    // Text as authored: a whole number for int_, a decimal number for float_.
    std::string requiredValue;
    // The mission's icon on the level-select map (a template).
    engine::Ref<engine::GameObject> AchievmentPrefab;
    // The live display shown during the level while the mission is open (a template's component).
    engine::Ref<IRealtimeTask> RealtimeTask;
};

}  // namespace game
