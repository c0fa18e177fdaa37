#pragma once
// What the colours ask of the game's sound registry (audiodata, in game/presentation, which sits
// above them): play a sound by its name. The registry puts itself here while it is the world's
// one registry, so a colour picker's click is heard without the colours linking the presentation.
#include <string>

#include "engine/object/PerWorld.h"

namespace game {

class ISoundRegistry {
public:
    static inline engine::PerWorld<ISoundRegistry*> instance;

    virtual ~ISoundRegistry() = default;
    // A name the registry does not hold plays nothing.
    virtual void playAudio(const std::string& name) = 0;
};

}  // namespace game
