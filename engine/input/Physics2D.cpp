/*
 * Answers point and ray queries by testing the registered colliders in turn and sorting the hits.
 * Colliders join and leave through add and remove, and the list holds plain pointers, so a
 * collider must be removed before it is destroyed. The point queries and the single-result ones
 * all go through raycastAll, so they share one filter and one order.
 */
#include "engine/input/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Collider2D.h"
#include "engine/object/GameObject.h"

namespace engine {
namespace {

// Compared with the squared length, so a direction shorter than about 0.00001 counts as zero and
// is never used as a divisor.
constexpr float kZeroDirection = 1e-10f;

// Nearest first, then higher world z, then older collider.
bool comesFirst(const RaycastHit2D& a, const RaycastHit2D& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    const float za = a.collider->transform().position().z;
    const float zb = b.collider->transform().position().z;
    if (za != zb) return za > zb;
    return a.collider->instanceId() < b.collider->instanceId();
}

}  // namespace

void Physics2D::add(Collider2D& collider) {
    if (std::find(colliders_.begin(), colliders_.end(), &collider) != colliders_.end()) return;
    // The binary search relies on the list already being in id order: with ids 3 and 8 held, 5
    // goes between them.
    auto at = std::lower_bound(colliders_.begin(), colliders_.end(), &collider,
                               [](const Collider2D* a, const Collider2D* b) { return a->instanceId() < b->instanceId(); });
    colliders_.insert(at, &collider);
}

void Physics2D::remove(Collider2D& collider) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider), colliders_.end());
}

bool Physics2D::usable(const Collider2D& collider) const {
    return collider.isActiveAndEnabled() && (queriesHitTriggers || !collider.isTrigger);
}

std::vector<RaycastHit2D> Physics2D::raycastAll(Vec2 origin, Vec2 direction, float distance) const {
    std::vector<RaycastHit2D> hits;
    const float length = direction.magnitude();
    if (length * length < kZeroDirection) {
        for (Collider2D* collider : colliders_)
            if (usable(*collider) && collider->containsPoint(origin)) hits.push_back({collider, origin, 0.0f});
    } else {
        const Vec2 unit = direction / length;
        // A negative distance becomes 0. With the direction normalised, t is in world units:
        // direction (3, 4) has length 5, so t = 10 lands at origin + (6, 8).
        const float maxT = std::max(distance, 0.0f);
        for (Collider2D* collider : colliders_) {
            float t = 0.0f;
            if (usable(*collider) && collider->intersectRay(origin, unit, maxT, t))
                hits.push_back({collider, origin + unit * t, t});
        }
    }
    std::stable_sort(hits.begin(), hits.end(), comesFirst);
    return hits;
}

RaycastHit2D Physics2D::raycast(Vec2 origin, Vec2 direction, float distance) const {
    const std::vector<RaycastHit2D> hits = raycastAll(origin, direction, distance);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<Collider2D*> Physics2D::overlapPointAll(Vec2 point) const {
    std::vector<Collider2D*> out;
    for (const RaycastHit2D& hit : raycastAll(point, {0.0f, 0.0f})) out.push_back(hit.collider);
    return out;
}

Collider2D* Physics2D::overlapPoint(Vec2 point) const { return raycast(point, {0.0f, 0.0f}).collider; }

}  // namespace engine
