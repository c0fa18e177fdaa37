#pragma once
// 2-D collision shapes that the touch queries of Physics2D find. A collider takes the world
// position, rotation and scale of its object (and of the object's parents); `offset` is in the
// object's local units. A collider takes part in queries while it is enabled and its object is
// active in the hierarchy.
#include "engine/core/Vec2.h"
#include "engine/object/Component.h"

namespace engine {

class Collider2D : public Component {
    HL_OBJECT(Collider2D)
public:
    Vec2 offset;            // centre of the shape in the object's local space
    bool isTrigger = false; // a trigger is still found by queries unless Physics2D says otherwise

    // The point (world units, z ignored) lies inside or on the shape.
    virtual bool containsPoint(Vec2 worldPoint) const = 0;
    // Entry parameter along the ray origin + t * direction (t >= 0, t <= maxT) where the ray first
    // touches the shape; 0 when the origin is inside. False when the ray misses.
    virtual bool intersectRay(Vec2 origin, Vec2 direction, float maxT, float& t) const = 0;

    void onEnable() override;
    void onDisable() override;
};

// An axis-aligned box in the object's local space (it turns and stretches with the object).
class BoxCollider2D final : public Collider2D {
    HL_OBJECT(BoxCollider2D)
public:
    Vec2 size{1.0f, 1.0f};  // local units

    bool containsPoint(Vec2 worldPoint) const override;
    bool intersectRay(Vec2 origin, Vec2 direction, float maxT, float& t) const override;
};

// A disc; its world radius is `radius` times the larger of the object's absolute x and y scale.
class CircleCollider2D final : public Collider2D {
    HL_OBJECT(CircleCollider2D)
public:
    float radius = 0.5f;  // local units

    Vec2 worldCenter() const;
    float worldRadius() const;
    bool containsPoint(Vec2 worldPoint) const override;
    bool intersectRay(Vec2 origin, Vec2 direction, float maxT, float& t) const override;
};

}  // namespace engine
