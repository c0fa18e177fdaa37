#pragma once
// A sound of the registry under its name.
#include <string>

#include "engine/reflect/Reflect.h"
#include "game/presentation/audio/audioSet.h"

namespace game {

struct AudioForObject {
    HL_RECORD(AudioForObject)
    std::string index;
    audioSet audio;
};

}  // namespace game
