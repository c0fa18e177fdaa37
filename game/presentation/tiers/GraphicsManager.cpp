#include "game/presentation/tiers/GraphicsManager.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/presentation/tiers/GraphicsController.h"

namespace game {

HL_REGISTER_OBJECT(GraphicsManager, engine::Component) {
    type.field<&GraphicsManager::grControllers>("grControllers");
    type.method<&GraphicsManager::UpdateAll>("UpdateAll");
}

void GraphicsManager::onCreate() {
    instance = this;
    // Controllers made before the manager (earlier in the scene) are enabled already.
    for (GraphicsController* controller : world().findObjectsOfType<GraphicsController>())
        if (controller->isActiveAndEnabled()) add(*controller);
}

void GraphicsManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void GraphicsManager::add(GraphicsController& controller) {
    for (const auto& ref : grControllers)
        if (ref.get() == &controller) return;
    grControllers.emplace_back(&controller);
}

void GraphicsManager::remove(GraphicsController& controller) {
    for (size_t n = 0; n < grControllers.size(); ++n)
        if (grControllers[n].get() == &controller) {
            grControllers.erase(grControllers.begin() + static_cast<std::ptrdiff_t>(n));
            return;
        }
}

void GraphicsManager::UpdateAll() {
    // By index with the count re-read: a controller's hook may enable or disable others.
    for (size_t n = 0; n < grControllers.size(); ++n)
        if (GraphicsController* controller = grControllers[n].get()) controller->ReconsiderGraphics();
}

}  // namespace game
