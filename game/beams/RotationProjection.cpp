#include "game/beams/RotationProjection.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/beams/IPositionMover.h"

namespace game {

HL_REGISTER_OBJECT(RotationProjection, AObstacle) {
    type.field<&RotationProjection::tracking>("tracking");
}

void RotationProjection::ReInitializeTransform() {
    AObstacle* target = tracking.get();
    if (!target) return;
    // An object without a mover stays where it is.
    if (auto* mover = gameObject().GetComponent<IPositionMover>()) mover->MoveTo(target->Position);
}

}  // namespace game
