#pragma once
// A sound held in memory: interleaved float PCM (mono or stereo) at one sample rate.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip() = default;
    // `samples` are interleaved when `channels` is 2; values are nominally in -1..1.
    AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate);
    // A clip that lasts `frames` sample frames and holds no samples: where nothing is heard (no
    // sound device) it stands for a sound, so a source plays it, and is done with it, exactly as
    // long as with the real one.
    static AudioClip silent(std::string name, size_t frames, int channels, int sampleRate);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Sample frames (one value per channel each).
    size_t frameCount() const { return frames_; }
    // Seconds of sound at pitch 1.
    double length() const;

private:
    std::string name_;
    std::vector<float> samples_;
    size_t frames_ = 0;
    int channels_ = 1;
    int sampleRate_ = 44100;
};

}  // namespace engine
