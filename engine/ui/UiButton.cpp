/*
 * Picks the button's tint from its state and runs its click event.
 */
#include "engine/ui/UiButton.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

HL_REGISTER_OBJECT(UiButton, UiPointerHandler) {
    type.field<&UiButton::onClick>("onClick");
    type.field<&UiButton::normalColor>("normalColor");
    type.field<&UiButton::pressedColor>("pressedColor");
    type.field<&UiButton::disabledColor>("disabledColor");
    type.method<&UiButton::click>("Click");
}

Color UiButton::currentTint() const {
    // Checked first, so a disabled button shows disabledColor even while pressed.
    if (!interactable) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

void UiButton::click() {
    // Calls from code or reflection pass the same check as taps.
    if (interactable && isActiveAndEnabled()) onClick.invoke();
}

}  // namespace engine
