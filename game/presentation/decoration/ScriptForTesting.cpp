/*
 * Looks up each command's key name afresh every frame, so a name changed while running takes
 * effect on the next pass, and several commands may share one key.
 */
#include "game/presentation/decoration/ScriptForTesting.h"

#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(ScriptForTesting, engine::Component) {
    type.field<&ScriptForTesting::commands>("commands");
}

void ScriptForTesting::onUpdate() {
    const engine::Input& input = world().service<engine::Input>();
    for (size_t n = 0; n < commands.size(); ++n) {
        engine::Key key{};
        if (!engine::Input::keyFromName(commands[n].keyCode, key)) continue;
        if (input.keyDown(key)) commands[n].Stuff.invoke();
    }
}

}  // namespace game
