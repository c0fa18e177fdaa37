#pragma once
// A named sprite-frame animation: its frames in order, the frames that sound, its markers.
#include <cstdint>
#include <string>
#include <vector>

#include "game/presentation/animation/ImportantFrame.h"
#include "game/presentation/animation/KeyFrame.h"
#include "engine/reflect/Reflect.h"

namespace game {

struct AnimationSet {
    HL_RECORD(AnimationSet)
    std::string animName;
    std::vector<KeyFrame> frames;
    std::vector<int32_t> playAudioAt;
    std::vector<ImportantFrame> ImportantFrames;
};

}  // namespace game
