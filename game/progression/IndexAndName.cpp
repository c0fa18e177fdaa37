/*
 * Registers the level number and name pair with reflection, each field under its own name.
 */
#include "game/progression/IndexAndName.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(IndexAndName) {
    type.field<&IndexAndName::levelIndex>("levelIndex");
    type.field<&IndexAndName::LevelName>("LevelName");
}

}  // namespace game
