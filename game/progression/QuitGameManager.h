#pragma once
// The quit dialog: the back key asks before leaving, and leaving saves the store first.
#include "engine/object/Component.h"
#include "engine/object/PerWorld.h"
#include "engine/reflect/Event.h"

namespace game {

class QuitGameManager : public engine::Component {
    HL_OBJECT(QuitGameManager)
public:
    // Enabled quit dialogs; while there is one, the back key belongs to it.
    static inline engine::PerWorld<int> listening{0};

    engine::Event onQuit;
    engine::Event onStay;

    void AppQuit();
    void quitGame();
    void stayatGame();
    void EnableBlur();
    void DisableBlur();

    void onEnable() override { ++listening; }
    void onDisable() override { --listening; }
    void onUpdate() override;
};

}  // namespace game
