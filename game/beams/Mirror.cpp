/*
 * Reflects beams about the line along Rotation, testing directions by how parallel they are to it,
 * and keeps the colour controller's list of accepted directions in step with that line. Creation
 * registers the mirror for recalculation, and Recalculate then rebuilds the list from scratch.
 */
#include "game/beams/Mirror.h"

#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "game/beams/LasersMath.h"
#include "game/colour/AColorableObject.h"

namespace game {

using engine::Vec2;

HL_REGISTER_OBJECT(Mirror, AObstacle) {
    type.field<&Mirror::NormalRadius>("NormalRadius");
    type.implements("IRecalculatable");
}

void Mirror::onCreate() {
    Initialize();
    registerRecalculatable();
}

void Mirror::onDestroy() {
    Destroy();
    unregisterRecalculatable();
}

// The dot product reaches the product of the lengths only for parallel vectors; fabs lets either
// sense pass.
bool Mirror::parallelToSurface(Vec2 v) const {
    return LasersMath::areEqual(std::fabs(v.dot(Rotation)), v.magnitude() * Rotation.magnitude());
}

HitDirections Mirror::Hit(Vec2 d, int32_t) {
    // The argument is d turned 45° clockwise. With Rotation (1,0), a beam going (1,1) gives (2,0),
    // which is parallel, and leaves as (1,-1).
    if (parallelToSurface({d.x + d.y, d.y - d.x})) return {Vec2{d.y, -d.x}};
    if (parallelToSurface({d.x - d.y, d.x + d.y})) return {Vec2{-d.y, d.x}};
    return {Vec2{}};
}

Vec2 Mirror::GetHitPosition(Vec2 d) {
    if (parallelToSurface(d)) return Position - d.normalized() * NormalRadius;
    return Position;
}

void Mirror::Recalculate() {
    Reset();
    AColorableObject* colour = ColorController.get();
    if (!colour) return;
    static constexpr Vec2 kDirections[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    bool removedForward = false;
    bool removedBackward = false;
    std::vector<Vec2>& accepting = colour->AcceptingVector;
    // Cleared first so that repeated recalculations don't pile up directions.
    accepting.clear();
    for (Vec2 d : kDirections) {
        if (!removedForward && d == Rotation) {
            removedForward = true;
            continue;
        }
        if (!removedBackward && d == -Rotation) {
            removedBackward = true;
            continue;
        }
        accepting.push_back(d);
    }
}

}  // namespace game
