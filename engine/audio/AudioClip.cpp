#include "engine/audio/AudioClip.h"

#include <algorithm>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(std::clamp(channels, 1, 2)),
      sampleRate_(std::max(sampleRate, 1)) {
    // A trailing partial frame of a stereo clip cannot be played; drop it rather than read past it.
    frames_ = samples_.size() / static_cast<size_t>(channels_);
    samples_.resize(frames_ * static_cast<size_t>(channels_));
}

AudioClip AudioClip::silent(std::string name, size_t frames, int channels, int sampleRate) {
    AudioClip clip(std::move(name), {}, channels, sampleRate);
    clip.frames_ = frames;
    return clip;
}

double AudioClip::length() const {
    return static_cast<double>(frameCount()) / static_cast<double>(sampleRate_);
}

}  // namespace engine
