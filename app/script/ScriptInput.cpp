/*
 * Turns board points into screen pixels and passes touches and keys to the world's Input service.
 * The mapping reads the camera and the screen size at the moment of the call, so the same board
 * point can give another pixel once either has changed.
 */
#include "app/script/ScriptInput.h"

#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace cli {

engine::Vec2 boardToScreen(engine::World& world, engine::Vec3 board) {
    if (engine::Camera* camera = engine::Camera::main(world)) return camera->worldToScreenPoint(board);
    // A scene without a camera: board units are pixels from the screen's centre.
    const engine::Screen& screen = world.service<engine::Screen>();
    // On an 800 by 600 screen, board (10, -5) gives pixel (410, 295); z plays no part.
    return {board.x + static_cast<float>(screen.width) * 0.5f, board.y + static_cast<float>(screen.height) * 0.5f};
}

void injectTouch(engine::World& world, Phase phase, engine::Vec2 screen) {
    const engine::TouchPhase touchPhase = phase == Phase::Began ? engine::TouchPhase::Began
                                          : phase == Phase::Moved ? engine::TouchPhase::Moved
                                                                  : engine::TouchPhase::Ended;
    world.service<engine::Input>().injectTouch(0, touchPhase, screen);
}

bool injectKey(engine::World& world, const std::string& name, bool down) {
    // Holds no usable value until keyFromName has returned true, hence the early return before it
    // is read.
    engine::Key key;
    if (!engine::Input::keyFromName(name, key)) return false;
    world.service<engine::Input>().injectKey(key, down);
    return true;
}

bool isKeyName(const std::string& name) {
    engine::Key key;
    return engine::Input::keyFromName(name, key);
}

}  // namespace cli
