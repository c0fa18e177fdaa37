/*
 * Moves its object toward the nearest grid point, choosing one within the limits of a
 * PositionConstraint on the same object where possible. Each late update reads the position,
 * computes the goal and closes part of the gap, pausing during a drag unless told otherwise.
 */
#include "engine/ui/Snapping.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/DragReceiver.h"

namespace engine {

HL_REGISTER_OBJECT(Snapping, Component) {
    type.field<&Snapping::space>("space");
    type.field<&Snapping::offset>("offset");
    type.field<&Snapping::interval>("interval");
    type.field<&Snapping::settle>("settle");
    type.field<&Snapping::whileDragging>("whileDragging");
}

namespace {

// Tolerance that keeps float rounding from rejecting a grid point lying exactly on a limit.
constexpr float kSlack = 1e-4f;

// The grid value nearest to `v`, kept inside [lo, hi] when the grid has a point there.
float snapAxis(float v, float offset, float interval, bool limited, float lo, float hi) {
    if (interval <= 0.0f) return v;
    float k = std::round((v - offset) / interval);
    if (limited) {
        // With interval 1, offset 0 and limits 0.2 to 2.6, a value of 2.9 rounds to 3, which is
        // too high, so 2 is taken. With limits 0.2 to 0.8, 0.7 tries 1, 0 and 1 again, and the
        // clamped 0.7 is returned.
        if (offset + k * interval > hi + kSlack) k = std::floor((hi - offset) / interval + kSlack);
        if (offset + k * interval < lo - kSlack) k = std::ceil((lo - offset) / interval - kSlack);
        if (offset + k * interval > hi + kSlack) return std::clamp(v, lo, hi);  // no grid point fits
    }
    return offset + k * interval;
}

}  // namespace

Vec2 Snapping::snapped(Vec2 point) const {
    const PositionConstraint* limits = GetComponent<PositionConstraint>();
    // Limits in another space are in different coordinates and cannot be compared with this point.
    if (limits && limits->space != space) limits = nullptr;
    const bool limitX = limits && limits->constrainX, limitY = limits && limits->constrainY;
    return {snapAxis(point.x, offset.x, interval.x, limitX, limitX ? std::min(limits->minX, limits->maxX) : 0.0f,
                     limitX ? std::max(limits->minX, limits->maxX) : 0.0f),
            snapAxis(point.y, offset.y, interval.y, limitY, limitY ? std::min(limits->minY, limits->maxY) : 0.0f,
                     limitY ? std::max(limits->minY, limits->maxY) : 0.0f)};
}

void Snapping::apply() {
    if (!whileDragging)
        if (const DragReceiver* drag = GetComponent<DragReceiver>(); drag && drag->isDragging()) return;
    const Vec2 p = PositionConstraint::read(gameObject(), space);
    const Vec2 goal = snapped(p);
    if (goal == p) return;
    Vec2 next = p + (goal - p) * std::clamp(settle, 0.0f, 1.0f);
    // A partial settle only ever closes a fraction of the gap, so the last tiny step is finished
    // outright.
    if ((goal - next).sqrMagnitude() < kSlack * kSlack) next = goal;
    PositionConstraint::write(gameObject(), space, next);
}

}  // namespace engine
