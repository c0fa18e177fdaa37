#include "app/cli/ScriptInput.h"

#include "engine/object/World.h"
#include "engine/render/Screen.h"
#if HALFLIGHT_HAS_INPUT
#include "engine/input/Input.h"
#endif
#if HALFLIGHT_HAS_RENDER
#include "engine/render/Camera.h"
#endif

namespace cli {

// Without a main camera the board's origin is the screen's centre, one unit is one pixel and z is
// ignored: on 540x960, (10, -20) gives (280, 460).
engine::Vec2 boardToScreen(engine::World& world, engine::Vec3 board) {
#if HALFLIGHT_HAS_RENDER
    if (engine::Camera* camera = engine::Camera::main(world)) return camera->worldToScreenPoint(board);
#endif
    const engine::Screen& screen = world.service<engine::Screen>();
    return {board.x + static_cast<float>(screen.width) * 0.5f, board.y + static_cast<float>(screen.height) * 0.5f};
}

bool hasInput() {
#if HALFLIGHT_HAS_INPUT
    return true;
#else
    return false;
#endif
}

bool injectTouch(engine::World& world, Phase phase, engine::Vec2 screen) {
#if HALFLIGHT_HAS_INPUT
    const engine::TouchPhase touchPhase = phase == Phase::Began ? engine::TouchPhase::Began
                                          : phase == Phase::Moved ? engine::TouchPhase::Moved
                                                                  : engine::TouchPhase::Ended;
    world.service<engine::Input>().injectTouch(0, touchPhase, screen);
    return true;
#else
    (void)world, (void)phase, (void)screen;
    return false;
#endif
}

// False means that nothing was injected: the name is unknown or the build has no input.
bool injectKey(engine::World& world, const std::string& name, bool down) {
#if HALFLIGHT_HAS_INPUT
    engine::Key key;
    if (!engine::Input::keyFromName(name, key)) return false;
    world.service<engine::Input>().injectKey(key, down);
    return true;
#else
    (void)world, (void)name, (void)down;
    return false;
#endif
}

// Without input there are no names to compare with, so every name passes and a script with `key`
// lines still parses.
bool isKeyName(const std::string& name) {
#if HALFLIGHT_HAS_INPUT
    engine::Key key;
    return engine::Input::keyFromName(name, key);
#else
    (void)name;
    return true;
#endif
}

}  // namespace cli
