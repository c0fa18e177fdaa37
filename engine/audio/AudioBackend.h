#pragma once
// The seam between sound sources and a sound device. A backend plays voices (one clip each) and
// decides when a voice has ended by the world's unscaled clock, so that `isPlaying` reads the
// same with a device, without one, and in tests that step frames faster than real time.
//
// Volumes: a voice sounds at  gain × channel volume × master volume  (each 0..1).
// Backends: NullAudioBackend (no device; keeps time only) and, in engine/audio/openal, the
// OpenAL one. `audioBackend(world)` installs the null backend when none was installed.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/object/WorldService.h"

namespace engine {

// Which volume setting a voice follows.
enum class AudioChannel : uint8_t { Effects, Music };

// What a sound source asks of one voice.
struct VoiceSettings {
    float gain = 1.0f;   // the source's own volume, 0..1
    float pitch = 1.0f;  // playback rate; the clip ends after length / pitch seconds
    bool loop = false;
    AudioChannel channel = AudioChannel::Effects;
    bool operator==(const VoiceSettings&) const = default;
};

using VoiceId = uint64_t;  // 0 names no voice

class AudioBackend : public WorldService {
public:
    AudioBackend();

    // Starts the clip; returns 0 when nothing could be started (no clip).
    virtual VoiceId start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) = 0;
    virtual void update(VoiceId voice, const VoiceSettings& settings) = 0;
    virtual void stop(VoiceId voice) = 0;
    // False once a non-looping voice has reached its clip's end, after stop(), and for unknown ids.
    virtual bool isPlaying(VoiceId voice) const = 0;
    // Seconds into the clip (wrapped for a looping voice); 0 for a voice that is not playing.
    virtual double position(VoiceId voice) const = 0;
    virtual size_t playingCount() const = 0;
    // "null", "openal": for the log and the CLI.
    virtual const char* name() const = 0;

    float masterVolume() const { return master_; }
    void setMasterVolume(float volume);
    float volume(AudioChannel channel) const { return channels_[static_cast<int>(channel)]; }
    void setVolume(AudioChannel channel, float volume);
    // The gain that reaches the device for these settings.
    float outputGain(const VoiceSettings& settings) const;

    // Distinguishes backends across replacement, so a source never mistakes another backend's
    // voice for its own.
    uint64_t serial() const { return serial_; }

protected:
    // A volume changed: playing voices must take their new output gain.
    virtual void volumesChanged() {}

private:
    float master_ = 1.0f;
    float channels_[2] = {1.0f, 1.0f};
    uint64_t serial_;
};

// The installed backend, or a freshly installed NullAudioBackend when there is none.
AudioBackend& audioBackend(World& world);

}  // namespace engine
