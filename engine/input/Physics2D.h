#pragma once
// The 2-D point and ray queries that touch routing needs, over every enabled Collider2D of the
// world. Results come in one deterministic order:
//   1. nearest along the ray first (for point queries every hit is at distance 0);
//   2. then the collider whose object has the higher world z (the renderer draws higher z on top);
//   3. then the collider created first (lower instance id).
// A ray whose direction is (0, 0) is a point query at its origin: this is what a camera looking
// straight at the board produces for a touch.
#include <limits>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/object/WorldService.h"

namespace engine {

class Collider2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;            // where the ray enters the shape (the origin when it starts inside)
    float distance = 0.0f; // world units from the origin
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D final : public WorldService {
public:
    explicit Physics2D(World&) {}

    // Triggers take part in queries (true by default).
    bool queriesHitTriggers = true;

    RaycastHit2D raycast(Vec2 origin, Vec2 direction,
                         float distance = std::numeric_limits<float>::infinity()) const;
    // All hits along the ray, in the order above.
    std::vector<RaycastHit2D> raycastAll(Vec2 origin, Vec2 direction,
                                         float distance = std::numeric_limits<float>::infinity()) const;
    Collider2D* overlapPoint(Vec2 point) const;
    std::vector<Collider2D*> overlapPointAll(Vec2 point) const;

    // Called by colliders as they are enabled and disabled.
    void add(Collider2D& collider);
    void remove(Collider2D& collider);
    size_t colliderCount() const { return colliders_.size(); }

private:
    bool usable(const Collider2D& collider) const;
    std::vector<Collider2D*> colliders_;  // in instance-id order
};

}  // namespace engine
