#pragma once
// A tappable interface element: `onClick` runs when a press ends over it without dragging.
// Drawn by the Image on the same object, tinted by normalColor / pressedColor / disabledColor
// (multiplied with the image's colour) as the button is idle, pressed or not interactable.
// (Board elements are tapped through colliders and the game's own touch routing, not this.)
#include "engine/core/Color.h"
#include "engine/reflect/Event.h"
#include "engine/ui/UiPointerHandler.h"

namespace engine {

class UiButton : public UiPointerHandler {
    HL_OBJECT(UiButton)
public:
    Event onClick;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // The tint for the element's present state.
    Color currentTint() const;
    // Runs onClick when interactable (also callable from hooks and tools).
    void click();

    void handleClick(const PointerEventData&) override { click(); }
};

}  // namespace engine
