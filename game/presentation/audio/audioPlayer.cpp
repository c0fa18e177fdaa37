/*
 * Forwards play requests to the sound registry of the current world, and does nothing while there
 * is none.
 */
#include "game/presentation/audio/audioPlayer.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/presentation/audio/audiodata.h"

namespace game {

HL_REGISTER_OBJECT(audioPlayer, engine::Component) {
    type.field<&audioPlayer::audioIndex>("audioIndex");
    // PlayAudio is overloaded, so the cast is needed to pick the version that takes a name.
    type.method<static_cast<void (audioPlayer::*)(const std::string&)>(&audioPlayer::PlayAudio)>("PlayAudio");
}

void audioPlayer::PlayAudio() { PlayAudio(audioIndex); }

void audioPlayer::PlayAudio(const std::string& audioName) {
    if (AudioDataNamespace::audiodata* registry = AudioDataNamespace::audiodata::instance)
        registry->playAudio(audioName.empty() ? audioIndex : audioName);
}

}  // namespace game
