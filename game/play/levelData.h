#pragma once
// What a level scene authors for one of the levels it hosts: board size, win conditions, the
// hook run when the level starts and the colour overrides in force while it is played.
#include <cstdint>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/reflect/Reflect.h"
#include "game/beams/IWinCondition.h"
#include "game/colour/ColorOverride.h"
#include "game/presentation/camera/dimensionPreset.h"

namespace game {

struct levelData {
    HL_RECORD(levelData)
    int32_t levelIndex = 0;
    dimensionPreset levelDimensions = dimensionPreset::_6x11;
    std::vector<engine::Ref<IWinCondition>> winConditions;
    engine::Event OnThisLevel;
    std::vector<ColorOverride> overrides;
};

}  // namespace game
