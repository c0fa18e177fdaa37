/*
 * Registers a light's base colour and intensity as reflected fields under their own names.
 */
#include "game/colour/LightColorScheme.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(LightColorScheme) {
    type.field<&LightColorScheme::baseColor>("baseColor");
    type.field<&LightColorScheme::intensity>("intensity");
}

}  // namespace game
