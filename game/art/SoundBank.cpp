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

void registerSounds(engine::World& world) {
    // Synthesizing costs more than the rest of a world's set-up together, and a clip never
    // changes once made: the sounds are made once per run and shared by every world (the solver
    // sets up one world per job and per level).
    static const std::vector<std::shared_ptr<const engine::AudioClip>> clips = [] {
        std::vector<std::shared_ptr<const engine::AudioClip>> made;
        for (engine::AudioClip& clip : SoundBank::build()) made.push_back(std::make_shared<const engine::AudioClip>(std::move(clip)));
        return made;
    }();
    auto& library = world.service<engine::AudioClipLibrary>();
    for (const auto& clip : clips) library.add(clip);
}

}  // namespace game
