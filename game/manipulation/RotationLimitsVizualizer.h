#pragma once
// The arc drawn round a turning element: which picture shows its sweep, and which way it runs.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "game/manipulation/RotationSprite.h"

namespace game {

class RotationController;

class RotationLimitsVizualizer : public engine::Component {
    HL_OBJECT(RotationLimitsVizualizer)
public:
    engine::Ref<RotationController> RotController;
    engine::Ref<engine::SpriteRenderer> limitsVizImage;
    std::vector<RotationSprite> rotSprites;

    void SetRotationLimit(int32_t sweep);
    void SetFlip(bool flip);
};

}  // namespace game
