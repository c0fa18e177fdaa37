#pragma once
// The game's sounds, made from a few oscillators at start-up so the game ships no sound files.
// Every function is deterministic: the same call gives the same samples on every run.
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/audio/AudioClip.h"

namespace game {

class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kMusicSampleRate = 22050;  // pads hold nothing above a few kHz
    static constexpr double kMusicSeconds = 16.0;
    static constexpr double kClickSeconds = 0.04;
    static constexpr double kErrorSeconds = 0.34;
    static constexpr double kVictorySeconds = 1.1;

    // Sample frames of an effect of that many seconds, and of the music loop.
    static size_t framesOf(double seconds) { return static_cast<size_t>(std::lround(seconds * kSampleRate)); }
    static size_t musicFrames() { return static_cast<size_t>(kMusicSeconds * kMusicSampleRate); }

    // A short soft tick for taps and moves.
    static engine::AudioClip click(std::string name);
    // A low double buzz for a move that is refused.
    static engine::AudioClip error(std::string name);
    // A bright rising arpeggio for a won level.
    static engine::AudioClip victory(std::string name);
    // Gentle stereo pads; the last sample runs straight into the first, so it loops without a seam.
    static engine::AudioClip musicLoop(std::string name);
};

}  // namespace game
