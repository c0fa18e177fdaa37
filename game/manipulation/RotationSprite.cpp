/*
 * Registers the sweep-to-picture pair as a record, exposing both fields by name.
 */
#include "game/manipulation/RotationSprite.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(RotationSprite) {
    type.field<&RotationSprite::rotation>("rotation");
    type.field<&RotationSprite::sprite>("sprite");
}

}  // namespace game
