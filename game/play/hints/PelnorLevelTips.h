#pragma once
// The hint of one level: its steps in the order they are shown, and an optional final prompt.
#include <cstdint>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/reflect/Reflect.h"
#include "game/play/hints/SuperPositionTipController.h"
#include "game/play/hints/TipsController.h"

namespace game {

struct PelnorLevelTips {
    HL_RECORD(PelnorLevelTips)
    int32_t levelIndex = 0;
    std::vector<engine::Ref<TipsController>> TipsControllers;
    engine::Ref<game::SuperPositionTipController> SuperPositionTipController;
};

}  // namespace game
