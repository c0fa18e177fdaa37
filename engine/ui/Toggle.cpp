/*
 * Flips a stored state on a tap, keeps the optional checkmark object's activity matched to it, and
 * reports changes through an event.
 */
#include "engine/ui/Toggle.h"

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

HL_REGISTER_OBJECT(Toggle, UiPointerHandler) {
    type.field<&Toggle::isOn>("isOn");
    type.field<&Toggle::onValueChanged>("onValueChanged");
    type.field<&Toggle::checkmark>("checkmark");
    type.field<&Toggle::backgroundColor>("backgroundColor");
    type.field<&Toggle::checkmarkColor>("checkmarkColor");
    type.method<&Toggle::setIsOn>("SetIsOn");
    type.method<&Toggle::toggle>("Toggle");
}

void Toggle::showCheckmark() {
    if (GameObject* mark = checkmark.get()) mark->SetActive(isOn);
}

// Brings the checkmark in line with the authored state without running the event.
void Toggle::onCreate() { showCheckmark(); }

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn = on;
    showCheckmark();
}

void Toggle::setIsOn(bool on) {
    // Setting the present state again runs no event.
    if (on == isOn) return;
    // State and checkmark are updated first, so hooks see both already changed.
    setIsOnWithoutNotify(on);
    onValueChanged.invoke(EventArgument{isOn});
}

void Toggle::handleClick(const PointerEventData&) { toggle(); }

}  // namespace engine
