#include "game/presentation/SpotLightManager.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {


void SpotLightManager::onCreate() { instance = this; }

void SpotLightManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void SpotLightManager::onUpdate() {
    engine::GameObject* spotlight = SpotlightObject.get();
    if (!spotlight) return;
    AObstacle* element = tracking.get();
    if (!element) {
        // Nothing to follow: the light goes out where it stands.
        if (spotlight->activeSelf()) spotlight->SetActive(false);
        return;
    }
    const engine::Vec3 at = element->gameObject().transform().position();
    const engine::Vec3 current = spotlight->transform().position();
    // The spotlight keeps its own depth so that it stays drawn behind the board's elements.
    spotlight->transform().setPosition({at.x, at.y, current.z});
    if (!spotlight->activeSelf()) spotlight->SetActive(true);
}

HL_REGISTER_OBJECT(SpotLightManager, engine::Component) {
    type.field<&SpotLightManager::SpotlightObject>("SpotlightObject");
    type.field<&SpotLightManager::tracking>("tracking");
}

}  // namespace game
