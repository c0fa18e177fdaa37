#include "engine/audio/AudioClip.h"

#include <algorithm>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(std::clamp(channels, 1, 2)),
      sampleRate_(std::max(sampleRate, 1)) {
    // A trailing partial frame of a stereo clip cannot be played; drop it rather than read past it.
    samples_.resize(frameCount() * static_cast<size_t>(channels_));
}

double AudioClip::length() const {
    return static_cast<double>(frameCount()) / static_cast<double>(sampleRate_);
}

}  // namespace engine
