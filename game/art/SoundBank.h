#pragma once
// Every sound the game plays, by the name it is played under: "Click" (taps and moves), "Error"
// (a refused move), "Victory" (the end screen) and the music "Music" (the sound registry's
// looping soundtrack). No board element has a sound of its own: none is authored with sound
// frames, so none is made.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
class World;
}

namespace game {

class SoundBank {
public:
    // Every clip, made afresh.
    static std::vector<engine::AudioClip> build();
    // The same clips as silence that holds no samples: same names, lengths, channels and rates,
    // made in no time. For worlds that nothing is heard from.
    static std::vector<engine::AudioClip> buildSilent();
};

// Adds every sound to the world's AudioClipLibrary (replacing clips of the same names, so calling
// it again is harmless): synthesized when `audible`, otherwise the silent stand-ins, with which
// every source plays and ends as it would with the real sounds, so a world behaves the same.
void registerSounds(engine::World& world, bool audible = true);

}  // namespace game
