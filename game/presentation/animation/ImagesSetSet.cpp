/*
 * Registers the key and the nested sprite groups with the reflection system.
 */
#include "game/presentation/animation/ImagesSetSet.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(ImagesSetSet) {
    type.field<&ImagesSetSet::index>("index");
    type.field<&ImagesSetSet::sprites>("sprites");
}

}  // namespace game
