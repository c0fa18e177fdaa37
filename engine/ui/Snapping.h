#pragma once
// Settles its object on a grid: on each snapped axis the position goes to the nearest
// offset + k * interval (an interval of 0 leaves the axis free), closing `settle` of the gap each
// frame (1: at once). While a DragReceiver on the object is being dragged the object is left to
// the finger unless `whileDragging`. With a PositionConstraint on the same object the grid point
// chosen is the nearest one inside its limits. Works in the same spaces as PositionConstraint.
#include "engine/core/Vec2.h"
#include "engine/object/Component.h"
#include "engine/ui/PositionConstraint.h"

namespace engine {

class Snapping : public Component {
    HL_OBJECT(Snapping)
public:
    ConstraintSpace space = ConstraintSpace::World;
    Vec2 offset;
    Vec2 interval{1.0f, 1.0f};
    float settle = 1.0f;
    bool whileDragging = false;

    // The grid point for `point` (limits of a PositionConstraint on the object included).
    Vec2 snapped(Vec2 point) const;
    void apply();
    void onLateUpdate() override { apply(); }
};

}  // namespace engine
