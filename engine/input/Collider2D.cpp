#include "engine/input/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Physics2D.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

HL_REGISTER_OBJECT(Collider2D, Component) {
    type.field<&Collider2D::offset>("offset");
    type.field<&Collider2D::isTrigger>("isTrigger");
}

HL_REGISTER_OBJECT(BoxCollider2D, Collider2D) { type.field<&BoxCollider2D::size>("size"); }

HL_REGISTER_OBJECT(CircleCollider2D, Collider2D) { type.field<&CircleCollider2D::radius>("radius"); }

void Collider2D::onEnable() { world().service<Physics2D>().add(*this); }

void Collider2D::onDisable() {
    if (Physics2D* physics = world().findService<Physics2D>()) physics->remove(*this);
}

namespace {

// Points on an edge count as inside; the slack keeps that true for turned objects, whose
// transforms carry rounding from sines and cosines.
constexpr float kEdgeSlack = 1e-5f;

Vec2 toLocal(const Transform& transform, Vec2 world) { return transform.inverseTransformPoint(Vec3(world)).xy(); }

}  // namespace

// The box is tested in the object's local space: the transform chain is affine, so a ray keeps
// its parameter t through the mapping and a point's inside test is exact under any rotation or
// (non-zero) scale.
bool BoxCollider2D::containsPoint(Vec2 worldPoint) const {
    const Vec2 p = toLocal(transform(), worldPoint) - offset;
    const Vec2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    return std::fabs(p.x) <= half.x + kEdgeSlack && std::fabs(p.y) <= half.y + kEdgeSlack;
}

bool BoxCollider2D::intersectRay(Vec2 origin, Vec2 direction, float maxT, float& t) const {
    const Vec2 o = toLocal(transform(), origin) - offset;
    const Vec2 d = toLocal(transform(), origin + direction) - offset - o;
    const float half[2] = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    const float os[2] = {o.x, o.y};
    const float ds[2] = {d.x, d.y};
    float enter = 0.0f, leave = maxT;
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(ds[axis]) < 1e-12f) {
            if (std::fabs(os[axis]) > half[axis]) return false;
            continue;
        }
        float t0 = (-half[axis] - os[axis]) / ds[axis];
        float t1 = (half[axis] - os[axis]) / ds[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    t = enter;
    return true;
}

Vec2 CircleCollider2D::worldCenter() const { return transform().transformPoint(Vec3(offset)).xy(); }

float CircleCollider2D::worldRadius() const {
    const Vec3 s = transform().lossyScale();
    return std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::containsPoint(Vec2 worldPoint) const {
    const float r = worldRadius() + kEdgeSlack;
    return (worldPoint - worldCenter()).sqrMagnitude() <= r * r;
}

bool CircleCollider2D::intersectRay(Vec2 origin, Vec2 direction, float maxT, float& t) const {
    const Vec2 m = origin - worldCenter();
    const float r = worldRadius();
    const float c = m.sqrMagnitude() - r * r;
    if (c <= 0.0f) {
        t = 0.0f;
        return true;
    }
    const float a = direction.sqrMagnitude();
    if (a < 1e-20f) return false;
    const float b = m.dot(direction);
    if (b >= 0.0f) return false;  // outside and pointing away
    const float disc = b * b - a * c;
    if (disc < 0.0f) return false;
    const float hit = (-b - std::sqrt(disc)) / a;
    if (hit > maxT) return false;
    t = hit;
    return true;
}

}  // namespace engine
