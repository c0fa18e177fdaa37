#include "game/manipulation/InputManager.h"

#include <algorithm>

#include "engine/input/Collider2D.h"
#include "engine/input/Input.h"
#include "engine/input/Physics2D.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/colour/GameData.h"
#include "game/manipulation/ITouchReceiver.h"

namespace game {

HL_REGISTER_OBJECT(InputManager, engine::Component) {}

void InputManager::onUpdate() {
    engine::World& w = world();
    const engine::Input* input = w.findService<engine::Input>();
    if (!input) return;
    const float slop = tapSlop();
    // Copied: a receiver may change the scene (and so the input state's owner) while it runs.
    const std::vector<engine::Touch> touches = input->touches();
    for (const engine::Touch& touch : touches) {
        auto pressed = std::find_if(presses_.begin(), presses_.end(),
                                    [&](const Press& p) { return p.fingerId == touch.fingerId; });
        switch (touch.phase) {
            case engine::TouchPhase::Began: {
                if (pressed != presses_.end()) presses_.erase(pressed);
                // A finger that lands while a panel holds the clicks taps nothing, even if the
                // panel is gone by the time it lifts.
                if (!GameData::AllowClicks) break;
                // The board camera looks straight down, so the ray through the touch has no
                // extent in the board plane: the query finds the collider containing the point.
                const engine::RaycastHit2D hit =
                    w.service<engine::Physics2D>().raycast(screenToBoard(touch.position), {0.0f, 0.0f});
                if (!hit || !hit.collider->gameObject().GetComponent<ITouchReceiver>()) break;
                presses_.push_back({touch.fingerId, touch.position, engine::Ref<engine::GameObject>(&hit.collider->gameObject()), false});
                break;
            }
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary:
                if (pressed != presses_.end() && (touch.position - pressed->start).magnitude() > slop) pressed->moved = true;
                break;
            case engine::TouchPhase::Ended: {
                if (pressed == presses_.end()) break;
                const Press press = *pressed;
                presses_.erase(pressed);
                if (press.moved || (touch.position - press.start).magnitude() > slop) break;
                if (engine::GameObject* object = press.receiver.get())
                    if (auto* receiver = object->GetComponent<ITouchReceiver>()) receiver->OnTouch();
                break;
            }
            case engine::TouchPhase::Cancelled:
                if (pressed != presses_.end()) presses_.erase(pressed);
                break;
        }
    }
}

void InputManager::onDisable() { presses_.clear(); }

float InputManager::tapSlop() const {
    const engine::Screen* surface = world().findService<engine::Screen>();
    const float side = surface ? static_cast<float>(std::min(surface->width, surface->height)) : 540.0f;
    return std::max(kTapSlopMinimumPixels, side * kTapSlopShare);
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
