#include "game/manipulation/InputManager.h"

#include "engine/input/Collider2D.h"
#include "engine/input/Input.h"
#include "engine/input/Physics2D.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/manipulation/ITouchReceiver.h"

namespace game {

HL_REGISTER_OBJECT(InputManager, engine::Component) {}

void InputManager::onUpdate() {
    engine::World& w = world();
    const engine::Input* input = w.findService<engine::Input>();
    if (!input) return;
    // Copied: a receiver may change the scene (and so the input state's owner) while it runs.
    const std::vector<engine::Touch> touches = input->touches();
    for (const engine::Touch& touch : touches) {
        if (touch.phase != engine::TouchPhase::Began) continue;
        // The board camera looks straight down, so the ray through the touch has no extent in
        // the board plane: the query finds the collider containing the touched point.
        const engine::RaycastHit2D hit = w.service<engine::Physics2D>().raycast(screenToBoard(touch.position), {0.0f, 0.0f});
        if (!hit) continue;
        if (auto* receiver = hit.collider->gameObject().GetComponent<ITouchReceiver>()) receiver->OnTouch();
    }
}

engine::Vec2 InputManager::screenToBoard(engine::Vec2 screen) const {
    if (const engine::Camera* camera = engine::Camera::main(world())) return camera->screenToWorldPoint(screen).xy();
    // Without a camera the board is drawn one pixel per unit around the screen centre.
    const engine::Screen* surface = world().findService<engine::Screen>();
    const engine::Vec2 centre = surface ? engine::Vec2{surface->width * 0.5f, surface->height * 0.5f}
                                        : engine::Vec2{270.0f, 480.0f};
    return screen - centre;
}

}  // namespace game
