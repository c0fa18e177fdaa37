#pragma once
// Keyboard shortcuts for trying a scene out: each frame, every command whose key went down in
// that frame runs its hook. A key name the input does not know is skipped.
#include <vector>

#include "engine/object/Component.h"
#include "game/presentation/decoration/DoStuffOnKeyCode.h"

namespace game {

class ScriptForTesting : public engine::Component {
    HL_OBJECT(ScriptForTesting)
public:
    std::vector<DoStuffOnKeyCode> commands;

    void onUpdate() override;
};

}  // namespace game
