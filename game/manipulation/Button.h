#pragma once
// Turns a tap on its object into its authored hook, unless clicks are blocked (a pause panel,
// the settings, a confirmation).
#include "engine/object/Component.h"
#include "engine/reflect/Event.h"
#include "game/manipulation/ITouchReceiver.h"

namespace game {

class Button : public engine::Component, public ITouchReceiver {
    HL_OBJECT(Button)
public:
    engine::Event OnClick;

    void OnTouch() override;
};

}  // namespace game
