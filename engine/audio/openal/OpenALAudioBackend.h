#pragma once
// The sound device backend on OpenAL. Voices keep time on the shared clock (so `isPlaying` agrees
// with the null backend); each playing voice borrows an OpenAL source and every clip is uploaded
// once as 16-bit PCM.
//
//   engine::installAudioDevice(world);   // the default device, or the null backend with one log line
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoiceClock.h"

namespace engine {

class OpenALAudioBackend final : public AudioBackend {
public:
    // Opens the named device (nullptr: the default one). Returns nullptr with `error` set when
    // no device or context could be made.
    static std::unique_ptr<OpenALAudioBackend> open(World& world, const char* deviceName, std::string* error);
    ~OpenALAudioBackend() override;

    VoiceId start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) override;
    void update(VoiceId voice, const VoiceSettings& settings) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    double position(VoiceId voice) const override;
    size_t playingCount() const override;
    const char* name() const override { return "openal"; }

    void onFrameEnd(World&) override;

protected:
    void volumesChanged() override;

private:
    struct Device;
    OpenALAudioBackend(World& world, std::unique_ptr<Device> device);

    unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);
    void applySettings(unsigned source, const VoiceSettings& settings);
    void release(VoiceId voice);
    double now() const;

    World& world_;
    std::unique_ptr<Device> device_;
    VoiceClock clock_;
    std::map<const AudioClip*, std::pair<std::shared_ptr<const AudioClip>, unsigned>> buffers_;
    std::map<VoiceId, unsigned> sourceOf_;
    std::vector<unsigned> freeSources_;
    size_t sourceCount_ = 0;
};

// Installs the OpenAL backend on `deviceName` (nullptr: the default device) as the world's
// AudioBackend; when no device opens, installs the null backend and writes one log line.
AudioBackend& installAudioDevice(World& world, const char* deviceName = nullptr);

}  // namespace engine
