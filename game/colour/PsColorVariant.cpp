/*
 * Registers the list of looks as one reflected field.
 */
#include "game/colour/PsColorVariant.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(PsColorVariant) { type.field<&PsColorVariant::variants>("variants"); }

}  // namespace game
