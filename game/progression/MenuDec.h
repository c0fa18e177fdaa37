#pragma once
// One group of map decorations and the progress that lights it: a level that must be open and a
// condition on a saved value (an absent value reads as its default here, unlike a mission).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/reflect/Reflect.h"
#include "game/progression/MenuDecoration.h"
#include "game/progression/comparisonType.h"
#include "game/progression/dataType.h"

namespace game {

struct MenuDec {
    HL_RECORD(MenuDec)
    int32_t requiredLevel = 1;
    std::string MonitoringStoreKey;
    dataType monitoringData = dataType::int_;
    comparisonType comparingType = comparisonType::MoreEqaul;
    std::string requiredValue;
    std::vector<engine::Ref<MenuDecoration>> Decorations;
};

}  // namespace game
