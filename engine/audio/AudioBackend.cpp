/*
 * Keeps the volume settings common to sound backends and finds or installs the world's backend.
 * Setters clamp to 0..1, then call volumesChanged() so voices already playing can follow.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <atomic>

#include "engine/audio/NullAudioBackend.h"
#include "engine/object/World.h"

namespace engine {

namespace {
float unit(float v) { return std::clamp(v, 0.0f, 1.0f); }
std::atomic<uint64_t> nextSerial{1};
}  // namespace

// Serials start at 1, so a source's initial 0 matches no backend.
AudioBackend::AudioBackend() : serial_(nextSerial++) {}

void AudioBackend::setMasterVolume(float volume) {
    master_ = unit(volume);
    volumesChanged();
}

void AudioBackend::setVolume(AudioChannel channel, float volume) {
    channels_[static_cast<int>(channel)] = unit(volume);
    volumesChanged();
}

float AudioBackend::outputGain(const VoiceSettings& settings) const {
    // Gain 0.5, channel 0.5 and master 0.8 give 0.2.
    return unit(settings.gain) * volume(settings.channel) * master_;
}

AudioBackend& audioBackend(World& world) {
    if (auto* backend = world.findService<AudioBackend>()) return *backend;
    return world.install<NullAudioBackend, AudioBackend>(std::make_unique<NullAudioBackend>(world));
}

}  // namespace engine
