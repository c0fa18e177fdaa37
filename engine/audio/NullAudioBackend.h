#pragma once
// A full backend without a device: voices keep time on the world's unscaled clock and make no
// sound. Used headless (CLI, tests) and when no sound device opens.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoiceClock.h"

namespace engine {

class NullAudioBackend final : public AudioBackend {
public:
    explicit NullAudioBackend(World& world) : world_(world) {}

    VoiceId start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) override;
    void update(VoiceId voice, const VoiceSettings& settings) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    double position(VoiceId voice) const override;
    size_t playingCount() const override;
    const char* name() const override { return "null"; }

    void onFrameEnd(World&) override;

private:
    double now() const;

    World& world_;
    VoiceClock clock_;
};

}  // namespace engine
