#pragma once
// Position, rotation (Euler angles in degrees) and scale of a game object, local to its parent.
// The game is 2-D: world rotation composes the z angles; x and y angles are carried for data
// (a flip is a 180° turn about y) and added along the parent chain.
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    Vec3 localPosition{};
    Vec3 localEulerAngles{};
    Vec3 localScale{1.0f, 1.0f, 1.0f};

    Vec3 position() const;
    void setPosition(Vec3 worldPosition);
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 worldAngles);
    Vec3 lossyScale() const;

    // World point of a local point, and back.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    // World direction of a local direction (rotation only).
    Vec2 transformDirection(Vec2 local) const;
    // The local +x axis in the world.
    Vec2 right() const { return transformDirection({1.0f, 0.0f}); }
    Vec2 up() const { return transformDirection({0.0f, 1.0f}); }

private:
    GameObject& owner_;
};

}  // namespace engine
