#pragma once
// The last prompt of a level's hint: shown once every step holds, it stays (with the spotlight on
// its element) until the level is won, or until the TipsController on the same object holds.
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/beams/AObstacle.h"

namespace game {

class SuperPositionTipController : public engine::Component {
    HL_OBJECT(SuperPositionTipController)
public:
    engine::Ref<AObstacle> monitoringObstacle;
    std::string PromptText;
};

}  // namespace game
