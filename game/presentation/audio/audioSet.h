#pragma once
// One named sound: its clip and volume, how many copies may sound at once, its cool-down, and
// the ring of sources made for it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Reflect.h"

namespace game {

struct audioSet {
    HL_RECORD(audioSet)
    std::string clip;
    float volume = 1.0f;
    int32_t maxAllowedSources = 1;
    float coolDown = 0.0f;
    bool Cooling = false;
    std::vector<engine::Ref<engine::AudioSource>> sources;
    int32_t currentSource = 0;
};

}  // namespace game
