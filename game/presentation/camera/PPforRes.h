#pragma once
#include <cstdint>

#include "engine/object/Ref.h"
#include "engine/reflect/Reflect.h"

namespace engine {
class GameObject;
}

namespace game {

// One post-processing variant and the largest screen (shorter side, pixels) it is meant for.
struct PPforRes {
    HL_RECORD(PPforRes)
    engine::Ref<engine::GameObject> Volume;
    int32_t maxResolution = 0;
};

}  // namespace game
