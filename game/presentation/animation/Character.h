#pragma once
// The sprite set of the objects of one name ("BlackHole", "Blob").
#include <string>

#include "game/presentation/animation/spriteset.h"
#include "engine/reflect/Reflect.h"

namespace game {

struct Character {
    HL_RECORD(Character)
    std::string index;
    spriteset SpriteSets;
};

}  // namespace game
