/*
 * Converts points, angles and scales between a node's own space and the world by recursing up the
 * parent chain. Nothing is cached, so a read costs one step per ancestor and sees changed local
 * fields at once. Angles add up per axis, scales multiply per axis, and only the z angle turns
 * points.
 */
#include "engine/object/Transform.h"

#include <cmath>

#include "engine/object/GameObject.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

Vec2 rotate(Vec2 v, float degrees) {
    if (degrees == 0.0f) return v;
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

// Scale, turn, then move: with scale 2, z 90 and position (5, 0), local (1, 0) becomes (2, 0),
// then (0, 2), then (5, 2). The inverse must undo these steps in reverse order.
Vec3 Transform::transformPoint(Vec3 local) const {
    const Vec2 scaled{local.x * localScale.x, local.y * localScale.y};
    const Vec2 turned = rotate(scaled, localEulerAngles.z);
    const Vec3 inParent{turned.x + localPosition.x, turned.y + localPosition.y, local.z * localScale.z + localPosition.z};
    const Transform* p = parent();
    return p ? p->transformPoint(inParent) : inParent;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Transform* p = parent();
    const Vec3 inParent = p ? p->inverseTransformPoint(world) : world;
    const Vec2 offset{inParent.x - localPosition.x, inParent.y - localPosition.y};
    const Vec2 unturned = rotate(offset, -localEulerAngles.z);
    // An axis with zero scale has no inverse; it yields 0 here instead of an infinity or NaN.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(unturned.x, localScale.x), safeDiv(unturned.y, localScale.y),
            safeDiv(inParent.z - localPosition.z, localScale.z)};
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition) : localPosition;
}

// Goes through the parent's inverse, not this node's own, because localPosition is expressed in
// the parent's space.
void Transform::setPosition(Vec3 worldPosition) {
    const Transform* p = parent();
    localPosition = p ? p->inverseTransformPoint(worldPosition) : worldPosition;
}

Vec3 Transform::eulerAngles() const {
    const Transform* p = parent();
    return p ? p->eulerAngles() + localEulerAngles : localEulerAngles;
}

void Transform::setEulerAngles(Vec3 worldAngles) {
    const Transform* p = parent();
    localEulerAngles = p ? worldAngles - p->eulerAngles() : worldAngles;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    if (!p) return localScale;
    const Vec3 ps = p->lossyScale();
    return {ps.x * localScale.x, ps.y * localScale.y, ps.z * localScale.z};
}

Vec2 Transform::transformDirection(Vec2 local) const { return rotate(local, eulerAngles().z); }

}  // namespace engine
