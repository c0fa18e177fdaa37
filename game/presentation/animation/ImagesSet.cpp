/*
 * Registers a sprite set's key and its sprites with the reflection system.
 */
#include "game/presentation/animation/ImagesSet.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(ImagesSet) {
    type.field<&ImagesSet::index>("index");
    type.field<&ImagesSet::sprites>("sprites");
}

}  // namespace game
