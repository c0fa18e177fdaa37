#pragma once
// The dialog shown when a hint is asked for with none left: it blocks the board's clicks and
// blurs the board while it is open, and offers a hint for watching an advertisement.
#include "engine/object/Component.h"

namespace game {

class NoHintsCanvas : public engine::Component {
    HL_OBJECT(NoHintsCanvas)
public:
    void TurnOn();
    void TurnOff();
    void EnableBlur();
    void DisableBlur();
};

}  // namespace game
