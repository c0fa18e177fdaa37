#pragma once
// The screen shown when the player runs past the last level of the catalogue: its hook shows the
// authored overlay, and its button takes the player back to the map.
#include "engine/object/Component.h"
#include "engine/object/PerWorld.h"
#include "engine/reflect/Event.h"

namespace game {

class NoMoreLevelsCanvas : public engine::Component {
    HL_OBJECT(NoMoreLevelsCanvas)
public:
    static inline engine::PerWorld<NoMoreLevelsCanvas*> instance;

    engine::Event OnShow;

    void Show();
    // Back to "MainMenu" at normal speed.
    void ReturntoMenu();
    void EnableBlur();
    void DisableBlur();

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace game
