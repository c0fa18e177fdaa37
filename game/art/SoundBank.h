#pragma once
// Every sound the game plays, by the name it is played under: "Click", "Error", "Victory", a hum
// for each animated element kind ("BlackHole", ...), "Blob" and the music "Music". The table of
// element voices lives in SoundBank.cpp so it can be retuned in one place.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
class World;
}

namespace game {

class SoundBank {
public:
    struct ElementVoice {
        const char* name;  // the element's object name, which is the sound's name
        float frequency;
    };
    static const std::vector<ElementVoice>& elementVoices();
    // Every clip, made afresh.
    static std::vector<engine::AudioClip> build();
};

// Synthesizes every sound and adds it to the world's AudioClipLibrary (replacing clips of the
// same names, so calling it again is harmless).
void registerSounds(engine::World& world);

}  // namespace game
