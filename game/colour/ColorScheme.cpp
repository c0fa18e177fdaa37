/*
 * Registers the record's colour fields with the reflection system under the names they have in the
 * struct.
 */
#include "game/colour/ColorScheme.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(ColorScheme) {
    type.field<&ColorScheme::baseColor>("baseColor");
    type.field<&ColorScheme::emmisionColor>("emmisionColor");
    type.field<&ColorScheme::additionalColours>("additionalColours");
}

}  // namespace game
