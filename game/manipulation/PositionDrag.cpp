/*
 * Turns the drag of a handle into a lifted, trailing picture and, on release, into a move request
 * to the free-move controller. Initialize has to come first: it ties handle, picture and
 * controller together, and the drag calls do nothing without it. OnBeginDrag starts follow, which
 * eases the picture toward the handle until isrunning drops; OnEndDrag starts handOver, which
 * waits and then passes on the handle's position. Held clicks or dropped routines lead to putBack
 * instead, which returns picture and handle to the controller's previousPosition.
 */
#include "game/manipulation/PositionDrag.h"

#include <algorithm>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/beams/LasersMath.h"
#include "game/colour/GameData.h"
#include "game/manipulation/FreeMoveController.h"

namespace game {

HL_REGISTER_OBJECT(PositionDrag, engine::Component) {
    type.field<&PositionDrag::dragTransform>("dragTransform");
    type.field<&PositionDrag::Constrain>("Constrain");
    type.field<&PositionDrag::Snap>("Snap");
    type.field<&PositionDrag::freeMoveController>("freeMoveController");
    type.field<&PositionDrag::vizuallyAffectedTransform>("vizuallyAffectedTransform");
    type.field<&PositionDrag::initialScale>("initialScale");
    type.field<&PositionDrag::corners>("corners");
    type.field<&PositionDrag::initialized>("initialized");
    type.field<&PositionDrag::isrunning>("isrunning");
    type.method<&PositionDrag::OnBeginDrag>("OnBeginDrag");
    type.method<&PositionDrag::OnEndDrag>("OnEndDrag");
    type.method<&PositionDrag::slfdk>("slfdk");
}

namespace {
// Bounds of the rectangle spanned by the first three corners.
void bounds(const std::vector<engine::Vec2>& corners, engine::Vec2& min, engine::Vec2& max) {
    // Three corners of an upright rectangle already include two opposite ones: (0,0), (4,0) and
    // (4,3) give min (0,0) and max (4,3). An empty list gives a rectangle of no size at the
    // origin.
    const size_t count = std::min<size_t>(corners.size(), 3);
    if (count == 0) {
        min = max = {};
        return;
    }
    min = max = corners[0];
    for (size_t k = 1; k < count; ++k) {
        min = {std::min(min.x, corners[k].x), std::min(min.y, corners[k].y)};
        max = {std::max(max.x, corners[k].x), std::max(max.y, corners[k].y)};
    }
}
}  // namespace

engine::GameObject& PositionDrag::handle() const {
    // Without a dragTransform the component's own object serves as the handle.
    if (engine::GameObject* object = dragTransform.get()) return *object;
    return gameObject();
}

engine::Vec2 PositionDrag::handlePosition() const { return handle().transform().position().xy(); }

void PositionDrag::Initialize(FreeMoveController* controller, engine::Vec2 position,
                              const std::vector<engine::Vec2>& rectangle, float delta, engine::GameObject* pictureObject) {
    freeMoveController = controller;
    initialized = true;
    handle().transform().setPosition({position.x, position.y, 0.0f});
    engine::Vec2 min, max;
    bounds(rectangle, min, max);
    if (engine::PositionConstraint* constraint = Constrain.get()) {
        constraint->constrainX = constraint->constrainY = true;
        constraint->minX = min.x;
        constraint->maxX = max.x;
        constraint->minY = min.y;
        constraint->maxY = max.y;
    }
    if (engine::Snapping* snap = Snap.get()) {
        snap->offset = position;
        snap->interval = {delta, delta};
    }
    vizuallyAffectedTransform = pictureObject;
    // The scale at this moment becomes the rest size for later lifts and put-backs, so the picture
    // must not be lifted when this runs. Without a picture the earlier value stays.
    if (pictureObject) initialScale = pictureObject->transform().localScale.xy();
    corners = rectangle;
}

void PositionDrag::OnBeginDrag() {
    if (!initialized) return;
    // While clicks are held (the confirmed win, an open panel) the board stays as it is: the
    // handle may be pulled, but the piece neither lifts nor moves.
    refused_ = !GameData::AllowClicks;
    if (refused_) return;
    if (engine::GameObject* drawn = vizuallyAffectedTransform.get())
        world().service<engine::TweenManager>().scale(
            *drawn, {initialScale.x * kLift, initialScale.y * kLift, drawn->transform().localScale.z}, kLiftSeconds);
    // Set before follow starts, because its loop tests the flag first.
    isrunning = true;
    StartRoutine(follow());
}

void PositionDrag::OnEndDrag() {
    if (!initialized) return;
    // A drag refused at its start stays refused even if clicks are allowed again by now, and one
    // that began freely is put back if clicks are held at release.
    if (refused_ || !GameData::AllowClicks) {
        refused_ = false;
        putBack();
        return;
    }
    if (engine::GameObject* drawn = vizuallyAffectedTransform.get())
        world().service<engine::TweenManager>().scale(
            *drawn, {initialScale.x, initialScale.y, drawn->transform().localScale.z}, kLiftSeconds);
    StartRoutine(handOver());
    // Ends the follow loop at its next test; a step already waiting for the end of the frame still
    // runs.
    isrunning = false;
}

engine::Routine PositionDrag::follow() {
    while (isrunning) {
        co_await engine::EndOfFrame{};
        engine::GameObject* drawn = vizuallyAffectedTransform.get();
        if (!drawn) co_return;
        // Covers a fifth of the remaining distance per frame, so the picture slows as it closes
        // in. From 0 toward 10 it goes to 2, 3.6 and 4.88, before rounding.
        const engine::Vec2 target = handlePosition();
        const engine::Vec3 at = drawn->transform().position();
        const float dx = LasersMath::RoundPrecise(kFollowShare * (target.x - at.x));
        const float dy = LasersMath::RoundPrecise(kFollowShare * (target.y - at.y));
        drawn->transform().setPosition({at.x + dx, at.y + dy, at.z});
    }
}

engine::Routine PositionDrag::handOver() {
    // The handle is read after the wait, not at release, so the controller gets the settled
    // position. The flag is down again before Move, so isHandingOver answers false while the
    // controller acts.
    handingOver_ = true;
    for (int k = 0; k < kHandOverFrames; ++k) co_await engine::NextFrame{};
    handingOver_ = false;
    // A win confirmed while the drop settled keeps its board.
    if (!GameData::AllowClicks) {
        putBack();
        co_return;
    }
    if (FreeMoveController* controller = freeMoveController.get()) controller->Move(handlePosition());
}

void PositionDrag::onRoutinesDropped() {
    // The dropped routines can no longer clear these flags themselves.
    isrunning = false;
    handingOver_ = false;
    putBack();
}

void PositionDrag::putBack() {
    isrunning = false;
    if (!initialized) return;
    const FreeMoveController* controller = freeMoveController.get();
    if (engine::GameObject* drawn = vizuallyAffectedTransform.get()) {
        // Cancelled before size and position are written, or a running lift would overwrite the
        // size. Without a controller there is no cell to return to, and the size alone is
        // restored.
        world().service<engine::TweenManager>().cancel(*drawn);
        drawn->transform().localScale = {initialScale.x, initialScale.y, drawn->transform().localScale.z};
        if (controller) {
            const engine::Vec2 cell = controller->previousPosition;
            drawn->transform().setPosition({cell.x, cell.y, drawn->transform().position().z});
        }
    }
    if (controller) SyncWithPosition(controller->previousPosition);
}

// Moves the handle alone; the picture is left to the caller.
void PositionDrag::SyncWithPosition(engine::Vec2 position) {
    if (!initialized) return;
    handle().transform().setPosition({position.x, position.y, 0.0f});
}

// Judges the handle, not the picture, and counts the edges as inside.
bool PositionDrag::isInBounds() {
    if (!initialized) return false;
    engine::Vec2 min, max;
    bounds(corners, min, max);
    const engine::Vec2 p = handlePosition();
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

void PositionDrag::slfdk() {
    if (!initialized || !Snap) return;
    StartRoutine(resnap());
}

// Switches snapping off for one frame. The reference is resolved again after the wait, since the
// component may be gone by then.
engine::Routine PositionDrag::resnap() {
    if (engine::Snapping* snap = Snap.get()) snap->setEnabled(false);
    co_await engine::NextFrame{};
    if (engine::Snapping* snap = Snap.get()) snap->setEnabled(true);
}

}  // namespace game
