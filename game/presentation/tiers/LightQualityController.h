#pragma once
// Switches the shadows of a set of 2-D lights, for the hooks of a tier override.
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/Light2D.h"

namespace game {

class LightQualityController : public engine::Component {
    HL_OBJECT(LightQualityController)
public:
    std::vector<engine::Ref<engine::Light2D>> lights;

    void TurnOffShadows() { setShadows(false); }
    void TurnOnShadows() { setShadows(true); }

private:
    void setShadows(bool on);
};

}  // namespace game
