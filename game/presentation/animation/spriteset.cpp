/*
 * Registers the default sprite and the animation list with reflection, under their member names.
 */
#include "game/presentation/animation/spriteset.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(spriteset) {
    type.field<&spriteset::defaultSprite>("defaultSprite");
    type.field<&spriteset::animations>("animations");
}

}  // namespace game
