/*
 * Begins one of two referenced players at once, one for each direction, and registers both under
 * their names.
 */
#include "game/presentation/transitions/DoubleSideClickTransition.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(DoubleSideClickTransition, engine::Component) {
    type.field<&DoubleSideClickTransition::StartTransition>("StartTransition");
    type.field<&DoubleSideClickTransition::ReverseTransition>("ReverseTransition");
    type.method<&DoubleSideClickTransition::StartForwardTransition>("StartForwardTransition");
    type.method<&DoubleSideClickTransition::StartReverseTransition>("StartReverseTransition");
    type.implements("IHaveDoubleSideTransition");
}

void DoubleSideClickTransition::StartForwardTransition() {
    if (StartTransition) StartTransition->begin(true);
}

// Passes true just as the forward method does: the direction lies in which player is begun, not in
// the argument. Without that player the call does nothing.
void DoubleSideClickTransition::StartReverseTransition() {
    if (ReverseTransition) ReverseTransition->begin(true);
}

}  // namespace game
