/*
 * Registers the key and the object reference with the reflection system.
 */
#include "game/presentation/animation/KeyObject.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(KeyObject) {
    type.field<&KeyObject::key>("key");
    type.field<&KeyObject::obj>("obj");
}

}  // namespace game
