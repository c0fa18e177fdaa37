/*
 * Pulls an object toward an optional source and then clamps it, working on x and y in the chosen
 * space. The static read and write helpers hide which position that is, and Snapping uses them
 * too, so both components agree on coordinates.
 */
#include "engine/ui/PositionConstraint.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/UiRect.h"

namespace engine {

HL_REGISTER_OBJECT(PositionConstraint, Component) {
    type.field<&PositionConstraint::space>("space");
    type.field<&PositionConstraint::source>("source");
    type.field<&PositionConstraint::offset>("offset");
    type.field<&PositionConstraint::weight>("weight");
    type.field<&PositionConstraint::constrainX>("constrainX");
    type.field<&PositionConstraint::constrainY>("constrainY");
    type.field<&PositionConstraint::minX>("minX");
    type.field<&PositionConstraint::maxX>("maxX");
    type.field<&PositionConstraint::minY>("minY");
    type.field<&PositionConstraint::maxY>("maxY");
}

// In anchored space an object without a UiRect falls back to its local position; write() makes the
// same choice, so a value read can be written back unchanged.
Vec2 PositionConstraint::read(GameObject& object, ConstraintSpace space) {
    if (space == ConstraintSpace::World) return object.transform().position().xy();
    if (const UiRect* rect = object.GetComponent<UiRect>()) return rect->getAnchoredPosition();
    return object.transform().localPosition.xy();
}

void PositionConstraint::write(GameObject& object, ConstraintSpace space, Vec2 point) {
    if (space == ConstraintSpace::World) {
        // The current depth is put back, since the constraint handles only x and y.
        object.transform().setPosition({point.x, point.y, object.transform().position().z});
    } else if (UiRect* rect = object.GetComponent<UiRect>()) {
        rect->setAnchoredPosition(point);
    } else {
        object.transform().localPosition.x = point.x;
        object.transform().localPosition.y = point.y;
    }
}

// Limits given the wrong way round still hold the object between them.
Vec2 PositionConstraint::clamp(Vec2 point) const {
    if (constrainX) point.x = std::clamp(point.x, std::min(minX, maxX), std::max(minX, maxX));
    if (constrainY) point.y = std::clamp(point.y, std::min(minY, maxY), std::max(minY, maxY));
    return point;
}

void PositionConstraint::apply() {
    const Vec2 before = read(gameObject(), space);
    Vec2 p = before;
    if (GameObject* followed = source.get()) {
        const Vec2 goal = read(*followed, space) + offset.xy();
        // The weight is a share of the remaining gap per call, not per second: with 0.25 and a
        // still source, a gap of 10 shrinks to 7.5, then 5.625.
        p += (goal - p) * std::clamp(weight, 0.0f, 1.0f);
    }
    // Clamping comes last, so the limits win over the source.
    p = clamp(p);
    // Leaves the transform untouched when nothing changed.
    if (!(p == before)) write(gameObject(), space, p);
}

}  // namespace engine
