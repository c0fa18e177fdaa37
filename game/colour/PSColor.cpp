/*
 * Registers the particle and trail colour schemes as reflected fields.
 */
#include "game/colour/PSColor.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(PSColor) {
    type.field<&PSColor::mainColor>("mainColor");
    type.field<&PSColor::TrailColor>("TrailColor");
}

}  // namespace game
