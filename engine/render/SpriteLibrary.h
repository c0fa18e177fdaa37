#pragma once
// Sprites by name. A sprite renderer's `sprite` string is looked up here when it is drawn; an
// unknown name draws as a plain square so a missing sprite is visible, not fatal. "Square" and
// "Disc" are always present; the game registers its own look at start-up.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object/WorldService.h"
#include "engine/render/SpriteShape.h"

namespace engine {

class SpriteLibrary final : public WorldService {
public:
    explicit SpriteLibrary(World&);

    // Adds or replaces.
    void add(std::string name, const SpriteShape& shape);
    const SpriteShape* find(std::string_view name) const;
    // The named shape, else the square.
    const SpriteShape& get(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    const std::vector<std::pair<std::string, SpriteShape>>& all() const { return shapes_; }

private:
    std::vector<std::pair<std::string, SpriteShape>> shapes_;
    SpriteShape square_;
};

}  // namespace engine
