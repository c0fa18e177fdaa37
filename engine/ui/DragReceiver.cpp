/*
 * Records the finger's position and movement through a drag, runs the authored hooks, and
 * optionally moves the object along. The offset taken when the drag begins is reused by every
 * later move, so handleBeginDrag() has to come first.
 */
#include "engine/ui/DragReceiver.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiRect.h"

namespace engine {

HL_REGISTER_OBJECT(DragReceiver, UiPointerHandler) {
    type.field<&DragReceiver::moveObject>("moveObject");
    type.field<&DragReceiver::onBeginDrag>("onBeginDrag");
    type.field<&DragReceiver::onDrag>("onDrag");
    type.field<&DragReceiver::onEndDrag>("onEndDrag");
}

namespace {
// Uses the canvas of the object's UiRect, or a Canvas found through its parents when it has no
// UiRect; without a canvas the event system converts the point.
Vec3 fingerInWorld(const Component& self, Vec2 screen) {
    const UiRect* rect = self.GetComponent<UiRect>();
    if (const Canvas* canvas = rect ? rect->canvas() : self.gameObject().GetComponentInParent<Canvas>())
        return canvas->screenToWorld(screen);
    return self.world().service<UiEventSystem>().screenToWorld(screen);
}
}  // namespace

void DragReceiver::follow(Vec2 screen) {
    if (!moveObject) return;
    const Vec3 finger = fingerInWorld(*this, screen);
    const float z = transform().position().z;
    // Pressing at x 3 on an object at x 5 stores an offset of 2, so a finger at 4 puts it at 6.
    // Depth is kept.
    transform().setPosition({finger.x + grabOffset_.x, finger.y + grabOffset_.y, z});
}

void DragReceiver::handleBeginDrag(const PointerEventData& data) {
    dragging_ = true;
    position_ = data.position;
    delta_ = data.delta;
    // The grab point is where the press began, so the object does not jump by the threshold.
    grabOffset_ = transform().position() - fingerInWorld(*this, data.pressPosition);
    // Moving before the hook lets it see the object's new position.
    follow(data.position);
    onBeginDrag.invoke();
}

void DragReceiver::handleDrag(const PointerEventData& data) {
    position_ = data.position;
    delta_ = data.delta;
    follow(data.position);
    onDrag.invoke();
}

void DragReceiver::handleEndDrag(const PointerEventData& data) {
    position_ = data.position;
    delta_ = data.delta;
    // Cleared before the hook runs, so isDragging() is already false inside onEndDrag.
    dragging_ = false;
    onEndDrag.invoke();
}

void DragReceiver::onDisable() {
    dragging_ = false;
    UiPointerHandler::onDisable();
}

}  // namespace engine
