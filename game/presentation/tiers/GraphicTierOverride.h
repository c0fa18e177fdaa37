#pragma once
// What one graphics tier (or several) switches: objects on and off, components enabled and
// disabled, then an authored hook.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/reflect/Reflect.h"

namespace game {

struct GraphicTierOverride {
    HL_RECORD(GraphicTierOverride)
    std::vector<int32_t> QualityTier;
    std::vector<engine::Ref<engine::GameObject>> ToOn;
    std::vector<engine::Ref<engine::GameObject>> ToOff;
    std::vector<engine::Ref<engine::Component>> ScriptsOn;
    std::vector<engine::Ref<engine::Component>> ScriptsOff;
    engine::Event Events;
};

}  // namespace game
