/*
 * Registers a colour set's key and its colours with the reflection system.
 */
#include "game/presentation/animation/ColorsSet.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(ColorsSet) {
    type.field<&ColorsSet::index>("index");
    type.field<&ColorsSet::colors>("colors");
}

}  // namespace game
