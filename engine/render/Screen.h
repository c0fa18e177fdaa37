#pragma once
// The output surface as the game sees it: size in pixels and density. The platform shell (or
// the CLI, or a test) sets it; cameras and the interface canvas read it.
#include "engine/object/WorldService.h"

namespace engine {

class Screen final : public WorldService {
public:
    explicit Screen(World&) {}
    int width = 540;
    int height = 960;
    float dpi = 160.0f;
    float aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

}  // namespace engine
