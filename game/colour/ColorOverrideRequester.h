#pragma once
#include <cstdint>
#include <vector>

#include "game/colour/ColorOverride.h"

namespace game {

// One component's wish for the colour overrides, keyed by its instance id.
struct ColorOverrideRequester {
    ColorOverrideRequester(int32_t id, std::vector<ColorOverride> v) : ID(id), value(std::move(v)) {}
    int32_t ID;
    std::vector<ColorOverride> value;
};

}  // namespace game
