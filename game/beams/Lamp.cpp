/*
 * Stops beams and serves as a win condition: each recalculation narrows the beams it accepts to
 * its own facing and resets it, and IsMet later compares the colour those beams left with the
 * required one.
 */
#include "game/beams/Lamp.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/colour/AColorableObject.h"

namespace game {

HL_REGISTER_OBJECT(Lamp, AObstacle) {
    type.field<&Lamp::Radius>("Radius");
    type.field<&Lamp::NormalRadius>("NormalRadius");
    type.field<&Lamp::DiagonalRadius>("DiagonalRadius");
    type.field<&Lamp::RequiredColor>("RequiredColor");
    type.implements("IRecalculatable");
    type.implements("IWinCondition");
}

void Lamp::onCreate() {
    Initialize();
    registerRecalculatable();
}

void Lamp::onDestroy() {
    Destroy();
    unregisterRecalculatable();
}

void Lamp::Recalculate() {
    if (AColorableObject* colour = ColorController.get()) colour->AcceptingVector = {Rotation};
    Reset();
}

bool Lamp::IsMet() {
    AColorableObject* colour = ColorController.get();
    // A lamp without a colour controller is never met.
    return colour && colour->currentColor() == RequiredColor;
}

}  // namespace game
