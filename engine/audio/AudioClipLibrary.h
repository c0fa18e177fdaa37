#pragma once
// Every clip the game can play, by name. Sound sources name their clip and find it here.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/object/WorldService.h"

namespace engine {

class AudioClipLibrary final : public WorldService {
public:
    explicit AudioClipLibrary(World&) {}

    // Adds the clip under its name, replacing a clip of the same name; returns the shared clip.
    std::shared_ptr<const AudioClip> add(AudioClip clip);
    // A clip shared with other libraries (clips never change once made).
    void add(std::shared_ptr<const AudioClip> clip);
    // The clip of that name (exact, case-sensitive), or nullptr.
    std::shared_ptr<const AudioClip> find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    std::vector<std::string> names() const;
    size_t size() const { return clips_.size(); }

private:
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace engine
