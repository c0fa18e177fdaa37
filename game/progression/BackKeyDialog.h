#pragma once
// An open dialog that the back key closes: while its object shows, the back key presses the
// dialog's own closing button (Done, Keep playing, No), so the key and the button always do the
// same. Dialogs opened later stand above those opened before; the back key closes the topmost,
// and only with none open does it ask to leave the game.
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/PerWorld.h"
#include "engine/object/Ref.h"
#include "engine/ui/UiButton.h"

namespace game {

class BackKeyDialog : public engine::Component {
    HL_OBJECT(BackKeyDialog)
public:
    engine::Ref<engine::UiButton> CloseButton;

    // Presses the closing button of the topmost open dialog; false when none is open.
    static bool CloseTopmost();

    void onEnable() override;
    void onDisable() override;

private:
    static inline engine::PerWorld<std::vector<BackKeyDialog*>> open;
};

}  // namespace game
