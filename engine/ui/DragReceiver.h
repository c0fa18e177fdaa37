#pragma once
// Receives drags that start on its element: authored hooks onBeginDrag / onDrag / onEndDrag
// (no argument; read position() and delta() from the hook), run in that order for each drag.
// With `moveObject` the element's object follows the finger: it keeps the offset between the
// finger and the object's position from where the drag began (constraints and snapping on the
// object then correct the result in their onLateUpdate).
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/reflect/Event.h"
#include "engine/ui/UiPointerHandler.h"

namespace engine {

class DragReceiver : public UiPointerHandler {
    HL_OBJECT(DragReceiver)
public:
    bool moveObject = false;
    Event onBeginDrag;
    Event onDrag;
    Event onEndDrag;

    bool isDragging() const { return dragging_; }
    Vec2 position() const { return position_; }  // screen pixels of the finger
    Vec2 delta() const { return delta_; }        // pixels since the previous drag call

    bool acceptsDrag() const override { return true; }
    void handleBeginDrag(const PointerEventData& data) override;
    void handleDrag(const PointerEventData& data) override;
    void handleEndDrag(const PointerEventData& data) override;
    void onDisable() override;

private:
    void follow(Vec2 screen);
    bool dragging_ = false;
    Vec2 position_;
    Vec2 delta_;
    Vec3 grabOffset_;  // object position minus the finger's point at the start of the drag
};

}  // namespace engine
