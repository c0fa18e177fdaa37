#include "game/art/SoundBank.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/object/World.h"
#include "game/art/SoundSynth.h"

namespace game {

const std::vector<SoundBank::ElementVoice>& SoundBank::elementVoices() {
    // A pentatonic set, so elements that sound together never clash; the black hole sits lowest.
    static const std::vector<ElementVoice> voices = {
        {"BlackHole", 196.00f}, {"Mirror", 392.00f}, {"Prism", 440.00f},
        {"Lamp", 523.25f},      {"Platform", 293.66f}, {"Steam", 329.63f},
    };
    return voices;
}

std::vector<engine::AudioClip> SoundBank::build() {
    std::vector<engine::AudioClip> clips;
    clips.push_back(SoundSynth::click("Click"));
    clips.push_back(SoundSynth::error("Error"));
    clips.push_back(SoundSynth::victory("Victory"));
    for (const ElementVoice& voice : elementVoices()) clips.push_back(SoundSynth::hum(voice.name, voice.frequency));
    clips.push_back(SoundSynth::chirp("Blob"));
    clips.push_back(SoundSynth::musicLoop("Music"));
    return clips;
}

void registerSounds(engine::World& world) {
    auto& library = world.service<engine::AudioClipLibrary>();
    for (engine::AudioClip& clip : SoundBank::build()) library.add(std::move(clip));
}

}  // namespace game
