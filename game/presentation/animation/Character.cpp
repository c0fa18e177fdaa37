/*
 * Registers an object's name and its sprite set with the reflection system.
 */
#include "game/presentation/animation/Character.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(Character) {
    type.field<&Character::index>("index");
    type.field<&Character::SpriteSets>("SpriteSets");
}

}  // namespace game
