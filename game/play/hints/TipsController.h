#pragma once
// One hint step: the element it is about, what that element must end as (an accepted position,
// an accepted direction, a colour, an on/off state; only the properties it watches count), and
// the instruction texts drawn from when the step is shown.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/beams/AObstacle.h"
#include "game/play/hints/PropertyType.h"

namespace game {

class TipsController : public engine::Component {
    HL_OBJECT(TipsController)
public:
    std::vector<engine::Vec2> RequiredPosition;
    std::vector<engine::Vec2> RequiredDirection;
    int16_t RequiredColor = 6;
    bool RequiredState = true;
    std::vector<PropertyType> monitoringProperties;
    engine::Ref<AObstacle> monitoringObstacle;
    std::vector<std::string> TipTextsVariants;
};

}  // namespace game
