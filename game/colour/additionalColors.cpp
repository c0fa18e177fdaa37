/*
 * Registers a material property's name and its colour value as reflected fields.
 */
#include "game/colour/additionalColors.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(additionalColors) {
    type.field<&additionalColors::propertyName>("propertyName");
    type.field<&additionalColors::colorValue>("colorValue");
}

}  // namespace game
