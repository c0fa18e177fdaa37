/*
 * Shows an advertisement as a world object carrying an AdPanel and keeps its text in step with the
 * countdown. open() builds the object and keeps a reference to the panel, update() writes through
 * it, and close() destroys the object. The last two leave the world alone when the reference is
 * empty.
 */
#include "engine/services/AdPanelOverlay.h"

#include <cmath>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

HL_REGISTER_OBJECT(AdPanel, Component) {
    type.field<&AdPanel::title>("title");
    type.field<&AdPanel::message>("message");
    type.field<&AdPanel::background>("background");
    type.field<&AdPanel::secondsLeft>("secondsLeft");
}

void AdPanelOverlay::open(World& world, AdKind kind) {
    // A second open() replaces the earlier panel instead of leaving two.
    close(world);
    kind_ = kind;
    GameObject& object = build(world);
    object.keepAcrossScenes();  // an advertisement outlives a scene load that happens under it
    AdPanel* panel = object.GetComponent<AdPanel>();
    // An overriding build() may return an object without a panel.
    if (!panel) panel = &object.AddComponent<AdPanel>();
    panel->title = titleFor(kind);
    panel_.reset(panel);
}

void AdPanelOverlay::update(World&, float secondsLeft) {
    if (AdPanel* panel = panel_.get()) {
        panel->secondsLeft = secondsLeft;
        panel->message = messageFor(kind_, secondsLeft);
    }
}

void AdPanelOverlay::close(World& world) {
    if (AdPanel* panel = panel_.get()) world.Destroy(panel->gameObject());
    panel_.reset();
}

std::string AdPanelOverlay::messageFor(AdKind kind, float secondsLeft) {
    // Rounds up, so 1.2 seconds left reads 2 and 0 appears only when time is up.
    const int seconds = static_cast<int>(std::ceil(std::max(secondsLeft, 0.0f)));
    if (kind == AdKind::Rewarded) return "Your reward in " + std::to_string(seconds);
    return "Back to the game in " + std::to_string(seconds);
}

std::string AdPanelOverlay::titleFor(AdKind kind) {
    return kind == AdKind::Rewarded ? "Reward stand-in: no advertising in this build" : "Advertisement";
}

GameObject& AdPanelOverlay::build(World& world) {
    GameObject& object = world.createGameObject("Advertisement");
    object.AddComponent<AdPanel>();
    return object;
}

}  // namespace engine
