#pragma once
// An on/off switch flipped by a tap. Drawn in the UiRect as a box in `backgroundColor` with a
// mark in `checkmarkColor` while on; an optional `checkmark` object is shown while on and hidden
// while off. `onValueChanged` runs with the new state (a bool argument) whenever it changes.
#include "engine/core/Color.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/ui/UiPointerHandler.h"

namespace engine {

class Toggle : public UiPointerHandler {
    HL_OBJECT(Toggle)
public:
    bool isOn = false;
    Event onValueChanged;
    Ref<GameObject> checkmark;
    Color backgroundColor{0.2f, 0.2f, 0.25f, 1.0f};
    Color checkmarkColor = Color::white();

    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    void toggle() { setIsOn(!isOn); }

    void onCreate() override;
    void handleClick(const PointerEventData&) override;

private:
    void showCheckmark();
};

}  // namespace engine
