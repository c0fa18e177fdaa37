/*
 * Hands each call to the VoiceClock together with the world's unscaled time, and takes nothing
 * from the clip but its length.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/object/World.h"

namespace engine {

VoiceId NullAudioBackend::start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    if (!clip) return 0;
    return clock_.start(clip->length(), settings, now());
}

void NullAudioBackend::update(VoiceId voice, const VoiceSettings& settings) { clock_.update(voice, settings, now()); }
void NullAudioBackend::stop(VoiceId voice) { clock_.stop(voice); }
bool NullAudioBackend::isPlaying(VoiceId voice) const { return clock_.isPlaying(voice, now()); }
double NullAudioBackend::position(VoiceId voice) const { return clock_.position(voice, now()); }
size_t NullAudioBackend::playingCount() const { return clock_.playingCount(now()); }

// Ended voices already read as not playing; this drops their entries so the list does not keep
// growing.
void NullAudioBackend::onFrameEnd(World&) { clock_.collectFinished(now()); }

double NullAudioBackend::now() const { return world_.time().unscaledTime; }

}  // namespace engine
