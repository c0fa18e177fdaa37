#pragma once
// A named transition of an animated object and the guard that keeps it from restarting.
#include <string>

#include "engine/anim/TransitionPlayer.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Reflect.h"

namespace game {

struct TransitionSet {
    HL_RECORD(TransitionSet)
    std::string index;
    engine::Ref<engine::TransitionPlayer> transitions;
    float duration = 0.0f;
    bool isPlaying = false;
};

}  // namespace game
