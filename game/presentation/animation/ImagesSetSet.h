#pragma once
// Interchangeable groups of sprites under one key (a cloud with its shadow).
#include <string>
#include <vector>

#include "game/presentation/animation/ImagesSet.h"
#include "engine/reflect/Reflect.h"

namespace game {

struct ImagesSetSet {
    HL_RECORD(ImagesSetSet)
    std::string index;
    std::vector<ImagesSet> sprites;
};

}  // namespace game
