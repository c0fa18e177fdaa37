#pragma once
// Base of the interface elements that take touches (UiButton, Slider, Toggle, DragReceiver).
// UiEventSystem hands each touch to the top-most element under it; the element needs a UiRect
// on its object. Calls for one press, in order:
//   handlePointerDown when the touch begins on the element;
//   handleBeginDrag, then handleDrag in that frame and each frame the touch moves, then
//     handleEndDrag, once the touch has moved further than the drag threshold (to the nearest
//     element at or above the pressed one that acceptsDrag());
//   handlePointerUp when the touch ends or is cancelled;
//   handleClick when it ends over the pressed element without having dragged.
// A non-interactable element still blocks touches but ignores them.
#include "engine/core/Vec2.h"
#include "engine/object/Component.h"

namespace engine {

struct PointerEventData {
    int fingerId = 0;
    Vec2 position;       // screen pixels
    Vec2 delta;          // movement since the previous call of this press, pixels
    Vec2 pressPosition;  // where the press began
};

class UiPointerHandler : public Component {
    HL_OBJECT(UiPointerHandler)
public:
    bool interactable = true;

    virtual bool acceptsDrag() const { return false; }
    virtual void handlePointerDown(const PointerEventData&) {}
    virtual void handlePointerUp(const PointerEventData&) {}
    virtual void handleClick(const PointerEventData&) {}
    virtual void handleBeginDrag(const PointerEventData&) {}
    virtual void handleDrag(const PointerEventData&) {}
    virtual void handleEndDrag(const PointerEventData&) {}

    // A press is on this element (for the renderer's pressed tint).
    bool isPressed() const { return pressCount_ > 0; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class UiEventSystem;
    int pressCount_ = 0;
};

}  // namespace engine
