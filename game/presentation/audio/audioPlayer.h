#pragma once
// Lets authored hooks play a sound of the registry.
#include <string>

#include "engine/object/Component.h"

namespace game {

class audioPlayer : public engine::Component {
    HL_OBJECT(audioPlayer)
public:
    std::string audioIndex;

    void PlayAudio();
    // An empty name plays `audioIndex`, so one hook method serves both uses.
    void PlayAudio(const std::string& audioName);
};

}  // namespace game
