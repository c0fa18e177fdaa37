#pragma once
// Switches groups of objects and components on and off after a delay, for authored hooks. Each
// call runs on its own; the one that finishes last decides.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/routine/Routine.h"

namespace game {

class EnableSceneObjects : public engine::Component {
    HL_OBJECT(EnableSceneObjects)
public:
    // Delays below this (in size) mean no wait at all.
    static constexpr float kLeastDelay = 0.1f;

    std::vector<engine::Ref<engine::GameObject>> ToEnable;
    std::vector<engine::Ref<engine::GameObject>> ToDisable;
    std::vector<engine::Ref<engine::Component>> ToEnableComp;
    std::vector<engine::Ref<engine::Component>> ToDisableComp;
    float enableDelay = 0.0f;
    float disableDelay = 0.0f;
    int32_t i = 0;

    void EnableOBjs() { StartRoutine(switchAll(true)); }
    void DisableOBjs() { StartRoutine(switchAll(false)); }

private:
    // Enabling switches ToEnable on and ToDisable off; disabling the reverse.
    engine::Routine switchAll(bool enabling);
};

}  // namespace game
