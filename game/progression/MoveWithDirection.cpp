/*
 * Each update asks the provider for a direction, turns it into a distance with the speed and the
 * frame time, and shifts the enabled local axes by it. onStart has to run before the first step,
 * because it finds the provider and makes the limits absolute. One myMoveDirection serves every
 * axis, moves first and turns after, so a step cut short on one axis also shortens those handled
 * later in the same frame.
 */
#include "game/progression/MoveWithDirection.h"

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

namespace {

// Returns a reference, so assigning to the result writes into the vector itself.
float& axisOf(engine::Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

void MoveWithDirection::onStart() {
    provider = providerObj ? providerObj->GetComponent<directionProvider>() : nullptr;
    my = &gameObject();
    engine::Vec3 p = transform().localPosition;
    engine::Vec3 r = transform().localEulerAngles;
    const bool move[3] = {MoveX, MoveY, MoveZ};
    const bool turn[3] = {RotateX, RotateY, RotateZ};
    // Starting at y = 5 with offsets -2 and 3, the limits become 3 and 8. The offsets are
    // overwritten in place, so a second run would shift the limits again.
    for (int axis = 0; axis < 3; ++axis) {
        if (move[axis]) {
            leftLimit += axisOf(p, axis);
            rightLimit += axisOf(p, axis);
        }
        if (turn[axis]) {
            leftRotateLimit += axisOf(r, axis);
            rightRotateLimit += axisOf(r, axis);
        }
    }
}

void MoveWithDirection::step(float direction, float dt) {
    myMoveDirection = direction;
    // The limit branches below divide by speed and dt, so neither may be zero there.
    if (dt <= 0.0f || speed == 0.0f) return;
    engine::Vec3& position = transform().localPosition;
    engine::Vec3& angles = transform().localEulerAngles;
    const bool move[3] = {MoveX, MoveY, MoveZ};
    const bool turn[3] = {RotateX, RotateY, RotateZ};
    for (int axis = 0; axis < 3; ++axis) {
        if (!move[axis]) continue;
        const float p = axisOf(position, axis);
        // With p = 7.5, rightLimit 8, speed 2, dt 0.5 and direction 1, s is 1 and would reach 8.5.
        // The direction becomes 0.5 / 2 / 0.5 = 0.5, and with invert at 1 the object ends on 8.
        const float s = myMoveDirection * speed * dt;
        // The limit is tested on the step before `invert` turns it round.
        if (p + s <= leftLimit) myMoveDirection = (leftLimit - p) / speed / dt;
        else if (p + s >= rightLimit) myMoveDirection = (rightLimit - p) / speed / dt;
        axisOf(position, axis) = p + myMoveDirection * speed * dt * static_cast<float>(invert);
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (!turn[axis]) continue;
        const float a = axisOf(angles, axis);
        const float s = myMoveDirection * speed * dt;
        if (a + s < leftRotateLimit) myMoveDirection = (leftRotateLimit - a) / speed / dt;
        else if (a + s > rightRotateLimit) myMoveDirection = (rightRotateLimit - a) / speed / dt;
        axisOf(angles, axis) = a + myMoveDirection * speed * dt * static_cast<float>(invert);
    }
}

void MoveWithDirection::onUpdate() {
    const float direction = provider ? provider->direction() : 0.0f;
    step(direction, world().time().deltaTime);
    // Tests the provider's own direction, not the shortened one, so frames are still requested
    // while the object is held at a limit.
    if (direction != 0.0f) world().requestFrame();
}

HL_REGISTER_OBJECT(MoveWithDirection, engine::Component) {
    type.field<&MoveWithDirection::providerObj>("providerObj");
    type.field<&MoveWithDirection::MoveX>("MoveX");
    type.field<&MoveWithDirection::MoveY>("MoveY");
    type.field<&MoveWithDirection::MoveZ>("MoveZ");
    type.field<&MoveWithDirection::RotateX>("RotateX");
    type.field<&MoveWithDirection::RotateY>("RotateY");
    type.field<&MoveWithDirection::RotateZ>("RotateZ");
    type.field<&MoveWithDirection::leftLimit>("leftLimit");
    type.field<&MoveWithDirection::rightLimit>("rightLimit");
    type.field<&MoveWithDirection::leftRotateLimit>("leftRotateLimit");
    type.field<&MoveWithDirection::rightRotateLimit>("rightRotateLimit");
    type.field<&MoveWithDirection::speed>("speed");
    type.field<&MoveWithDirection::invert>("invert");
    type.field<&MoveWithDirection::myMoveDirection>("myMoveDirection");
}

}  // namespace game
