/*
 * Registers the record's two fields with reflection under the string keys given here.
 */
#include "game/manipulation/AssociatedVector.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(AssociatedVector) {
    type.field<&AssociatedVector::rotation>("rotation");
    type.field<&AssociatedVector::directionalVector>("directionalVector");
}

}  // namespace game
