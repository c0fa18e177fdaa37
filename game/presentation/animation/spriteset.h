#pragma once
// The sprites of one kind of object: the resting sprite and its animations.
#include <string>
#include <vector>

#include "game/presentation/animation/AnimationSet.h"
#include "engine/reflect/Reflect.h"

namespace game {

struct spriteset {
    HL_RECORD(spriteset)
    std::string defaultSprite;
    std::vector<AnimationSet> animations;
};

}  // namespace game
