#pragma once
// Keeps its object's position in check, every frame in onLateUpdate (and on apply()):
// 1. with a `source`, the object moves toward source position + `offset` by `weight`
//    (1 follows exactly, 0 not at all);
// 2. then each constrained axis is clamped to [min, max].
// `space` says which position both steps work on: the world position, or the anchored position
// of the object's UiRect (canvas units, for keeping an interface handle in a pixel range).
#include <cstdint>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/EnumNames.h"

namespace engine {

enum class ConstraintSpace : uint8_t { World, Anchored };
HL_ENUM(ConstraintSpace, {"World", 0}, {"Anchored", 1})

class PositionConstraint : public Component {
    HL_OBJECT(PositionConstraint)
public:
    ConstraintSpace space = ConstraintSpace::World;
    Ref<GameObject> source;
    Vec3 offset;
    float weight = 1.0f;
    bool constrainX = false;
    bool constrainY = false;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;

    // The point after clamping (x and y in the constraint's space).
    Vec2 clamp(Vec2 point) const;
    void apply();
    void onLateUpdate() override { apply(); }

    // The position in `space`, and setting it.
    static Vec2 read(GameObject& object, ConstraintSpace space);
    static void write(GameObject& object, ConstraintSpace space, Vec2 point);
};

}  // namespace engine
