/*
 * Bends or swallows beams near a hole, with one decision, answer(), behind every reply. Both Hit
 * overloads and the hit and origin positions ask it afresh for the given direction, so the path
 * walked and the picture drawn agree. It rests on the offset to the hole, which creation sets and
 * Recalculate renews; ReInitializeTransform uses that offset in reverse to place the point. Beam
 * lists pass through to the hole while there is one.
 */
#include "game/beams/BlackHolePoint.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/object/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/beams/IRotationProvider.h"
#include "game/beams/LatticeTurn.h"
#include "game/beams/LasersMath.h"

namespace game {

using engine::Vec2;

HL_REGISTER_OBJECT(BlackHolePoint, AObstacle) {
    type.field<&BlackHolePoint::center>("center");
    type.field<&BlackHolePoint::directionalVector_>("directionalVector");
    type.field<&BlackHolePoint::centerFacing>("centerFacing");
    type.field<&BlackHolePoint::InterpolationCurve>("InterpolationCurve");
    type.field<&BlackHolePoint::step>("step");
    type.implements("IRecalculatable");
}

void BlackHolePoint::onCreate() {
    // Must come first: it reads Position, from which the offset below is taken.
    Initialize();
    registerRecalculatable();
    // A mover may carry the hole before its first recalculation: the offset is known from the
    // start, read from the scene (the hole may not have read its own cell yet).
    if (AObstacle* hole = center.get()) {
        Vec2 at = hole->Position;
        if (engine::GameObject* picture = hole->myTransform.get()) at = LasersMath::RoundPosition(picture->transform().position().xy());
        directionalVector_ = at - Position;
        auto* turner = hole->gameObject().GetComponent<IRotationProvider>();
        centerFacing = turner ? turner->getCurrentRotation() : hole->Rotation;
    }
}

void BlackHolePoint::onDestroy() {
    Destroy();
    unregisterRecalculatable();
}

// One flag serves both warnings, so a point logs at most one of them in its life.
void BlackHolePoint::warnOnce(const std::string& what) {
    if (warned) return;
    warned = true;
    engine::Log::warning("BlackHolePoint " + gameObject().path() + ": " + what);
}

Vec2 BlackHolePoint::signStep(Vec2 v) {
    // Gives -1 for zero, so the near-zero tests have to come before each use.
    auto sign = [](float f) { return f > 0.0f ? 1.0f : -1.0f; };
    if (LasersMath::areEqual(v.x, 0.0f)) return LasersMath::areEqual(v.y, 0.0f) ? Vec2{} : Vec2{0.0f, sign(v.y)};
    return {sign(v.x), LasersMath::areEqual(v.y, 0.0f) ? 0.0f : sign(v.y)};
}

// The offset D points from this cell to the hole. With D (1,0), a straight beam (0,1) sums to
// (1,1), which is both its bend and its new direction. A diagonal beam (1,1) sums to (2,1): it is
// drawn along (1,0) and leaves along (1,1).
BlackHolePoint::Answer BlackHolePoint::answer(Vec2 d) const {
    const Vec2 D = directionalVector_;
    // Without its hole (or sitting on it) a point has nothing to lean towards: it stops beams.
    if (!center || LasersMath::isZero(D)) return {};
    const bool straight = LasersMath::areEqual(d.x, 0.0f) || LasersMath::areEqual(d.y, 0.0f);
    const Vec2 u = d.normalized(), toHole = D.normalized();
    const Vec2 sum = d + D;
    if (straight) {
        // Compared as unit vectors, so the distance to the hole does not matter, only the line.
        if (LasersMath::areEqual(u, toHole) || LasersMath::areEqual(u, -toHole)) return {Lean::Swallowed, {}, {}};
        const Vec2 s = signStep(sum);
        return {Lean::Bent, s, s};
    }
    if (LasersMath::areEqual(sum, Vec2{})) return {Lean::Swallowed, {}, {}};
    return {Lean::Bent, signStep(D), signStep(sum)};
}

// A beam that is not bent is answered with a single zero direction, not with an empty list.
HitDirections BlackHolePoint::Hit(Vec2 d, int32_t) {
    const Answer a = answer(d);
    return {a.lean == Lean::Bent ? a.out : Vec2{}};
}

HitDirections BlackHolePoint::Hit(Vec2 d, std::vector<Vec2>& linkingLasersPoints, int32_t) {
    const Answer a = answer(d);
    if (a.lean != Lean::Bent) return {Vec2{}};
    bend(a.step, linkingLasersPoints);
    return {a.out};
}

// The curve shapes only y, while x advances evenly. A step of 0.1 gives eleven points, from 0 to
// 1.0, because 1.1 lies past kBendEnd. The finiteness test also matters for the loop: an infinite
// step would make the first product NaN, which never compares greater than the end.
void BlackHolePoint::bend(Vec2 s, std::vector<Vec2>& points) {
    if (!(step > 0.0f) || !std::isfinite(step)) {
        warnOnce("step must be positive; the bend is drawn straight");
        points.push_back(Position);
        points.push_back(Position + s);
        return;
    }
    const float by = step < kMinStep ? kMinStep : step;
    // Counting steps instead of adding them up keeps the last point where the authored step
    // puts it, whatever the rounding.
    for (int n = 0;; ++n) {
        const float c = by * static_cast<float>(n);
        if (c > kBendEnd) break;
        points.push_back({Position.x + s.x * c, Position.y + s.y * InterpolationCurve.evaluate(c)});
    }
}

Vec2 BlackHolePoint::GetHitPosition(Vec2 d) {
    const Answer a = answer(d);
    return a.lean == Lean::Swallowed ? Position + directionalVector_ : Position;
}

Vec2 BlackHolePoint::GetOriginPosition(Vec2 d) {
    const Answer a = answer(d);
    if (a.lean == Lean::Swallowed) return Position + directionalVector_;
    // The bend's polyline covers the way up to here, so the leaving segment starts where the bend
    // ends.
    if (a.lean == Lean::Bent) return Position + a.step;
    return Position;
}

// Reset goes through this accessor too, so resetting a point empties the lists of its hole, which
// other points may share.
std::vector<engine::Ref<Laser>>& BlackHolePoint::incomingLasers() {
    if (AObstacle* hole = center.get()) return hole->incomingLasers();
    return incomingLasers_value;
}

void BlackHolePoint::incomingLasers(std::vector<engine::Ref<Laser>> value) {
    if (AObstacle* hole = center.get()) hole->incomingLasers(std::move(value));
    else incomingLasers_value = std::move(value);
}

std::vector<engine::Ref<Laser>>& BlackHolePoint::outcomingLasers() {
    if (AObstacle* hole = center.get()) return hole->outcomingLasers();
    return outcomingLasers_value;
}

void BlackHolePoint::outcomingLasers(std::vector<engine::Ref<Laser>> value) {
    if (AObstacle* hole = center.get()) hole->outcomingLasers(std::move(value));
    else outcomingLasers_value = std::move(value);
}

// Brings the point back into place round its hole. The offset is taken last because it depends on
// the position after the turn.
void BlackHolePoint::Recalculate() {
    Reset();
    AObstacle* hole = center.get();
    if (!hole) {
        warnOnce("it has no center; it stops beams like a wall");
        return;
    }
    if (const int k = LatticeTurn::eighths(centerFacing, hole->Rotation))
        Position = hole->Position + LatticeTurn::turn(Position - hole->Position, k);
    // Storing the new facing keeps the same turn from being applied again next time. A zero facing
    // is not stored, so the last real one remains the reference.
    if (!LasersMath::isZero(hole->Rotation)) centerFacing = hole->Rotation;
    directionalVector_ = hole->Position - Position;
}

// Takes the cell from the hole instead of the point's own transform: a hole at (3,2) with offset
// (1,0) puts the point at (2,2). The hole's Position must therefore be up to date before this
// call. Without a hole nothing changes.
void BlackHolePoint::ReInitializeTransform() {
    AObstacle* hole = center.get();
    if (!hole) return;
    Position = hole->Position - directionalVector_;
    if (myTransform)
        if (auto* rotation = gameObject().GetComponent<IRotationProvider>()) Rotation = rotation->getCurrentRotation();
}

}  // namespace game
