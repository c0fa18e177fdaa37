#pragma once
// Opens the level the saved progress points at as soon as the menu scene starts; the menu's
// stand-in until it shows a map of levels to pick from.
#include "engine/object/Component.h"

namespace game {

class MenuLevelStarter : public engine::Component {
    HL_OBJECT(MenuLevelStarter)
public:
    void onStart() override;
};

}  // namespace game
