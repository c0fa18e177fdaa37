/*
 * Maps names to shared clips; replacing an entry leaves the old clip alive for whoever still holds
 * it.
 */
#include "engine/audio/AudioClipLibrary.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClipLibrary::add(AudioClip clip) {
    auto shared = std::make_shared<const AudioClip>(std::move(clip));
    clips_[shared->name()] = shared;
    return shared;
}

void AudioClipLibrary::add(std::shared_ptr<const AudioClip> clip) {
    // Null is ignored. std::move is only a cast, so name() is read before the assignment empties
    // `clip`.
    if (clip) clips_[clip->name()] = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioClipLibrary::find(std::string_view name) const {
    const auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> AudioClipLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

}  // namespace engine
