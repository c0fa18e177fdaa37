/*
 * Applies the override that matches the current quality level and keeps this controller on the
 * manager's list while it is enabled. The manager calls back into the same method that creation
 * uses, so a tier is applied in one way only.
 */
#include "game/presentation/tiers/GraphicsController.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/QualitySettings.h"
#include "game/presentation/tiers/GraphicsManager.h"

namespace game {

HL_REGISTER_OBJECT(GraphicsController, engine::Component) {
    type.field<&GraphicsController::TierOverrides>("TierOverrides");
    type.field<&GraphicsController::i>("i");
    type.field<&GraphicsController::t>("t");
    type.field<&GraphicsController::k>("k");
    type.method<&GraphicsController::ReconsiderGraphics>("ReconsiderGraphics");
}

void GraphicsController::ReconsiderGraphics() {
    const int q = world().service<engine::QualitySettings>().level();
    // The counters are registered members, not locals; when no override lists the level, this one
    // ends at the number of overrides.
    for (i = 0; i < static_cast<int32_t>(TierOverrides.size()); ++i) {
        // The override's lists are copied first: its hook may change this controller.
        const GraphicTierOverride& found = TierOverrides[static_cast<size_t>(i)];
        bool listed = false;
        for (t = 0; t < static_cast<int32_t>(found.QualityTier.size()) && !listed; ++t)
            listed = found.QualityTier[static_cast<size_t>(t)] == q;
        if (!listed) continue;
        const GraphicTierOverride o = found;
        for (const auto& ref : o.ToOn)
            if (engine::GameObject* object = ref.get()) object->SetActive(true);
        // Runs after the switching on, so an object in both lists ends off; the component lists
        // below follow the same order.
        for (const auto& ref : o.ToOff)
            if (engine::GameObject* object = ref.get()) object->SetActive(false);
        for (const auto& ref : o.ScriptsOn)
            if (engine::Component* component = ref.get()) component->setEnabled(true);
        for (const auto& ref : o.ScriptsOff)
            if (engine::Component* component = ref.get()) component->setEnabled(false);
        o.Events.invoke();
        // Later overrides are not looked at: with tiers 0 and 1 in the first and 1 in the second,
        // level 1 applies just the first.
        return;
    }
}

// Without a manager yet nothing is lost, since the manager gathers the enabled controllers when it
// is created. Enabling only joins the list and does not apply the tier again.
void GraphicsController::onEnable() {
    if (GraphicsManager* manager = GraphicsManager::instance) manager->add(*this);
}

void GraphicsController::onDisable() {
    if (GraphicsManager* manager = GraphicsManager::instance) manager->remove(*this);
}

}  // namespace game
