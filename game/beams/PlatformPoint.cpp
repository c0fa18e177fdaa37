/*
 * Ties the cell to its centre by a stored offset, centre minus cell. `onCreate` measures that
 * offset, `Recalculate` turns it when the centre's facing has changed, and `ReInitializeTransform`
 * places the cell again from it. Without a centre the cell keeps its own position.
 */
#include "game/beams/PlatformPoint.h"

#include "engine/object/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/beams/IRotationProvider.h"
#include "game/beams/LatticeTurn.h"
#include "game/beams/LasersMath.h"

namespace game {

HL_REGISTER_OBJECT(PlatformPoint, AObstacle) {
    type.field<&PlatformPoint::Radius>("Radius");
    type.field<&PlatformPoint::NormalRadius>("NormalRadius");
    type.field<&PlatformPoint::DiagonalRadius>("DiagonalRadius");
    type.field<&PlatformPoint::relativePosition>("relativePosition");
    type.field<&PlatformPoint::center>("center");
    type.field<&PlatformPoint::centerFacing>("centerFacing");
    type.implements("IRecalculatable");
}

void PlatformPoint::onCreate() {
    Initialize();
    registerRecalculatable();
    AObstacle* centre = center.get();
    if (!centre) return;
    // Read from the scene: the centre may not have read its own cell yet.
    engine::Vec2 at = centre->Position;
    if (engine::GameObject* picture = centre->myTransform.get()) at = picture->transform().position().xy();
    engine::Vec2 own = Position;
    if (engine::GameObject* picture = myTransform.get()) own = picture->transform().position().xy();
    // With the centre at (5, 2) and this cell at (4, 2) the offset is (1, 0). Later code subtracts
    // it from the centre, so the sign must stay centre minus cell.
    relativePosition = {LasersMath::RoundPosition(at.x - own.x), LasersMath::RoundPosition(at.y - own.y)};
    auto* turner = centre->gameObject().GetComponent<IRotationProvider>();
    centerFacing = turner ? turner->getCurrentRotation() : centre->Rotation;
}

void PlatformPoint::Recalculate() {
    Reset();
    AObstacle* centre = center.get();
    if (!centre) return;
    // Zero eighths means no turn, and then both the offset and the position stay as they are.
    if (const int k = LatticeTurn::eighths(centerFacing, centre->Rotation)) {
        relativePosition = LatticeTurn::turn(relativePosition, k);
        Position = centre->Position - relativePosition;
    }
    // A zero rotation holds no facing, so the last known one stays as the base for the next turn.
    if (!LasersMath::isZero(centre->Rotation)) centerFacing = centre->Rotation;
}

void PlatformPoint::onDestroy() {
    Destroy();
    unregisterRecalculatable();
}

void PlatformPoint::ReInitializeTransform() {
    AObstacle* centre = center.get();
    if (!myTransform || !centre) return;
    Position = centre->Position - relativePosition;
    if (auto* rotation = gameObject().GetComponent<IRotationProvider>()) Rotation = rotation->getCurrentRotation();
}

}  // namespace game
