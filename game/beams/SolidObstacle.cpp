/*
 * Registers the wall's radii and their setters for reflection, and enters and withdraws it as an
 * obstacle and as a recalculatable.
 */
#include "game/beams/SolidObstacle.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(SolidObstacle, AObstacle) {
    type.field<&SolidObstacle::Radius>("Radius");
    type.field<&SolidObstacle::NormalRadius>("NormalRadius");
    type.field<&SolidObstacle::DiagonalRadius>("DiagonalRadius");
    type.method<&SolidObstacle::ChangeRadius>("ChangeRadius");
    type.method<&SolidObstacle::ChangeNormalRadius>("ChangeNormalRadius");
    type.method<&SolidObstacle::ChangeDiagonalRadius>("ChangeDiagonalRadius");
    type.implements("IRecalculatable");
}

// Both registrations made here are undone in `onDestroy`; keep the two in step.
void SolidObstacle::onCreate() {
    Initialize();
    registerRecalculatable();
}

void SolidObstacle::onDestroy() {
    Destroy();
    unregisterRecalculatable();
}

}  // namespace game
