#include "game/art/SoundBank.h"

#include <memory>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/object/World.h"
#include "game/art/SoundSynth.h"

namespace game {

std::vector<engine::AudioClip> SoundBank::build() {
    std::vector<engine::AudioClip> clips;
    clips.push_back(SoundSynth::click("Click"));
    clips.push_back(SoundSynth::error("Error"));
    clips.push_back(SoundSynth::victory("Victory"));
    clips.push_back(SoundSynth::musicLoop("Music"));
    return clips;
}

std::vector<engine::AudioClip> SoundBank::buildSilent() {
    using engine::AudioClip;
    std::vector<AudioClip> clips;
    clips.push_back(AudioClip::silent("Click", SoundSynth::framesOf(SoundSynth::kClickSeconds), 1, SoundSynth::kSampleRate));
    clips.push_back(AudioClip::silent("Error", SoundSynth::framesOf(SoundSynth::kErrorSeconds), 1, SoundSynth::kSampleRate));
    clips.push_back(AudioClip::silent("Victory", SoundSynth::framesOf(SoundSynth::kVictorySeconds), 1, SoundSynth::kSampleRate));
    clips.push_back(AudioClip::silent("Music", SoundSynth::musicFrames(), 2, SoundSynth::kMusicSampleRate));
    return clips;
}

namespace {

using SharedClips = std::vector<std::shared_ptr<const engine::AudioClip>>;

SharedClips share(std::vector<engine::AudioClip> clips) {
    SharedClips shared;
    for (engine::AudioClip& clip : clips) shared.push_back(std::make_shared<const engine::AudioClip>(std::move(clip)));
    return shared;
}

}  // namespace

void registerSounds(engine::World& world, bool audible) {
    // Synthesizing costs more than the rest of a world's set-up together, and a clip never
    // changes once made: the sounds are made once per run and shared by every world (the solver
    // sets up one world per job and per level).
    // (Each set is made on its first use only: a silent run never synthesizes.)
    auto heard = []() -> const SharedClips& {
        static const SharedClips clips = share(SoundBank::build());
        return clips;
    };
    auto silent = []() -> const SharedClips& {
        static const SharedClips clips = share(SoundBank::buildSilent());
        return clips;
    };
    auto& library = world.service<engine::AudioClipLibrary>();
    for (const auto& clip : audible ? heard() : silent()) library.add(clip);
}

}  // namespace game
