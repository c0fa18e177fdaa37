#pragma once
#include <cstdint>
#include <vector>

#include "engine/object/Object.h"
#include "game/colour/ColorOverride.h"

namespace game {

// One component's wish for the colour overrides, keyed by its full instance id; `owner`, when
// set, is the component itself, and the wish goes when it is destroyed.
struct ColorOverrideRequester {
    ColorOverrideRequester(uint64_t id, std::vector<ColorOverride> v, engine::ObjectHandle o = {})
        : ID(id), value(std::move(v)), owner(o) {}
    uint64_t ID;
    std::vector<ColorOverride> value;
    engine::ObjectHandle owner;
};

}  // namespace game
