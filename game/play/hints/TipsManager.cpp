/*
 * Runs a level's hint as a polling routine over the live board. InitializeTips must select the
 * level's steps before ShowTips starts showTip, which shows the first step that does not hold,
 * waits until the first open step is a different one, then clears the markers and starts itself
 * afresh. When all steps hold it moves on to the final prompt, if there is one, and closes on a
 * win. Nothing is remembered about finished steps: each decision comes from checkCompliance on the
 * present board, so undone moves lead back to the right step.
 */
#include "game/play/hints/TipsManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/beams/RotationProjection.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/GameData.h"
#include "game/manipulation/PositionController.h"
#include "game/manipulation/RotationController.h"
#include "game/play/hints/TipsTextManager.h"
#include "game/presentation/SpotLightManager.h"

namespace game {


namespace {

constexpr float kPollSeconds = 0.25f;
constexpr float kFinalPromptDelay = 0.5f;

bool near(engine::Vec2 a, engine::Vec2 b) { return std::fabs(a.x - b.x) < 0.1f && std::fabs(a.y - b.y) < 0.1f; }

// An empty list accepts nothing, so a step that watches its position or direction without a target
// does not hold.
bool anyNear(engine::Vec2 value, const std::vector<engine::Vec2>& accepted) {
    return std::any_of(accepted.begin(), accepted.end(), [&](engine::Vec2 a) { return near(value, a); });
}

// The rail that moves the element, if any: a direction marker rides along with it.
PositionController* railOf(engine::World& world, AObstacle* element) {
    for (PositionController* rail : world.findObjectsOfType<PositionController>(true))
        if (rail->controlledObject.get() == element) return rail;
    return nullptr;
}

// The marker shows the element's colour now and takes every colour the element gets later.
void paintLikeElement(AObstacle* element, engine::GameObject& marker) {
    AColorableObject* own = element->ColorController.get();
    AColorableObject* colourable = marker.GetComponentInChildren<AColorableObject>(true);
    // Without the last test an element could be listed as its own associate.
    if (!own || !colourable || own == colourable) return;
    own->associatedObjects.emplace_back(colourable);
    colourable->currentColor(own->currentColor());
    colourable->UpdateColor();
}

void unpaint(AObstacle* element, engine::GameObject& marker) {
    AColorableObject* own = element ? element->ColorController.get() : nullptr;
    AColorableObject* colourable = marker.GetComponentInChildren<AColorableObject>(true);
    if (!own || !colourable) return;
    auto& list = own->associatedObjects;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& ref) { return ref.get() == colourable; }), list.end());
}

const std::string& drawText(engine::World& world, const std::vector<std::string>& variants) {
    // A reference is returned, so the empty case needs a string that outlives the call.
    static const std::string empty;
    if (variants.empty()) return empty;
    return variants[static_cast<size_t>(world.random().range(0, static_cast<int>(variants.size())))];
}

}  // namespace

void TipsManager::onCreate() { instance = this; }

void TipsManager::onDestroy() {
    // Another manager may already have taken over the pointer; only the current holder clears it.
    if (instance == this) instance = nullptr;
}

// showTip removes the markers when it leaves a step; once the routines are dropped it can no
// longer do so, and the markers would stay on the board.
void TipsManager::onRoutinesDropped() { removeMarkers(markedElement_.get()); }

// Copies the matching entry; with no match the current tips stay as they were, and with duplicates
// the last one wins.
void TipsManager::InitializeTips(int level) {
    for (const PelnorLevelTips& tips : Levels)
        if (tips.levelIndex == level) currentLevelTips = tips;
}

void TipsManager::ShowTips() {
    if (alreadyShowing) return;
    // Set before the event, so a listener that calls ShowTips again does not start a second
    // routine.
    alreadyShowing = true;
    OnShowTips.invoke();
    StartRoutine(showTip());
}

// All watched properties must hold. A step that watches nothing holds at once.
bool TipsManager::checkCompliance(const TipsController& controller) const {
    AObstacle* element = controller.monitoringObstacle.get();
    for (PropertyType property : controller.monitoringProperties) {
        // A step whose element has gone cannot be shown or followed; it is passed over.
        if (!element) return true;
        switch (property) {
            case PropertyType::Rotation:
                if (!anyNear(element->Rotation, controller.RequiredDirection)) return false;
                break;
            case PropertyType::Position:
                if (!anyNear(element->Position, controller.RequiredPosition)) return false;
                break;
            case PropertyType::Color:
                if (!element->ColorController || element->ColorController->currentColor() != controller.RequiredColor) return false;
                break;
            case PropertyType::State:
                if (element->isActive != controller.RequiredState) return false;
                break;
        }
    }
    return true;
}

void TipsManager::track(AObstacle* element) {
    if (SpotLightManager::instance) SpotLightManager::instance->tracking = element;
    // With a null element the spotlight's target is cleared, but the text is not asked to move.
    if (element && TipsTextManager::instance) TipsTextManager::instance->KeepClearOf(element->gameObject().transform().position());
}

// Needs no marker removal: showTip has already cleared those of the last step when it gets here.
void TipsManager::close() {
    shownStep_ = -1;
    finalPrompt_ = false;
    closed_ = true;
    track(nullptr);
    OnCloseTips.invoke();
}

// Expects a step from firstOpenStep. An open step has an element, since checkCompliance passes a
// step without one, and the markers below rely on that.
void TipsManager::showStep(const TipsController& step) {
    AObstacle* element = step.monitoringObstacle.get();
    track(element);
    // Kept apart from the step, which may be destroyed while on show; removeMarkers still needs
    // the element to undo the links.
    markedElement_ = element;
    TipsTextManager* text = TipsTextManager::instance;
    for (PropertyType property : step.monitoringProperties) {
        // Drawn anew for each property, so a step with two properties prompts twice, in their
        // listed order.
        const std::string& variant = drawText(world(), step.TipTextsVariants);
        switch (property) {
            case PropertyType::Rotation: {
                if (text) text->PromptText(variant);
                // The text is already out; this break only skips making a second marker.
                if (directionViz_ || !RotationVisualizer) break;
                const engine::Vec3 at{element->Position.x, element->Position.y, 0.0f};
                engine::GameObject& marker = world().Instantiate(*RotationVisualizer, at, engine::Vec3{});
                directionViz_ = &marker;
                if (!step.RequiredDirection.empty())
                    if (auto* turn = marker.GetComponent<RotationController>()) turn->Rotate(step.RequiredDirection.front());
                // The projection follows the element and is also added to its rail's update list;
                // removeMarkers takes it out again.
                if (auto* projection = marker.GetComponent<RotationProjection>()) {
                    projection->tracking = element;
                    if (PositionController* rail = railOf(world(), element)) rail->ObjectsToUpdate.emplace_back(projection);
                }
                paintLikeElement(element, marker);
                break;
            }
            case PropertyType::Position: {
                if (text) text->PromptText(variant);
                if (destination_ || !DestinationPrefab || step.RequiredPosition.empty()) break;
                // The marker stands at the first accepted position, though any accepted one
                // satisfies the step.
                const engine::Vec2 target = step.RequiredPosition.front();
                engine::GameObject& marker = world().Instantiate(*DestinationPrefab, engine::Vec3{target.x, target.y, 0.0f}, engine::Vec3{});
                destination_ = &marker;
                paintLikeElement(element, marker);
                break;
            }
            case PropertyType::Color:
                if (text) text->PromptTextWColor(variant, step.RequiredColor);
                break;
            case PropertyType::State:
                if (text) text->PromptText(variant);
                break;
        }
    }
}

void TipsManager::removeMarkers(AObstacle* element) {
    if (engine::GameObject* marker = destination_.get()) {
        // The links are cut before the marker is destroyed, because unpaint finds the entry
        // through the marker's own component.
        unpaint(element, *marker);
        world().Destroy(*marker);
    }
    if (engine::GameObject* marker = directionViz_.get()) {
        if (auto* projection = marker->GetComponent<RotationProjection>())
            if (PositionController* rail = element ? railOf(world(), element) : nullptr) {
                auto& list = rail->ObjectsToUpdate;
                list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& ref) { return ref.get() == projection; }),
                           list.end());
            }
        unpaint(element, *marker);
        world().Destroy(*marker);
    }
    destination_ = nullptr;
    directionViz_ = nullptr;
    markedElement_ = nullptr;
}

// Empty references are skipped, and -1 means that no step is open. With steps 0 and 1 done the
// result is 2; undoing step 0 makes it 0.
int32_t TipsManager::firstOpenStep() const {
    const std::vector<engine::Ref<TipsController>>& steps = currentLevelTips.TipsControllers;
    for (size_t i = 0; i < steps.size(); ++i) {
        const TipsController* step = steps[i].get();
        if (step && !checkCompliance(*step)) return static_cast<int32_t>(i);
    }
    return -1;
}

engine::Routine TipsManager::showTip() {
    closed_ = false;
    const std::vector<engine::Ref<TipsController>>& steps = currentLevelTips.TipsControllers;
    const int32_t current = firstOpenStep();

    if (current >= 0) {
        const engine::Ref<TipsController> step = steps[static_cast<size_t>(current)];
        shownStep_ = current;
        finalPrompt_ = false;
        showStep(*step);
        while (true) {
            // The step on show holds (or was authored out from under the hint, its object
            // destroyed), or an earlier one no longer does: undo, restart or a piece moved back
            // takes the hint back to the step that must be made again.
            if (firstOpenStep() != current) {
                // Cleared before the restart: showStep makes no new marker while destination_ or
                // directionViz_ is still set.
                removeMarkers(markedElement_.get());
                shownStep_ = -1;
                StartRoutine(showTip());
                co_return;
            }
            // The board is tested about four times a second, so a finished step may stay on show
            // for roughly a quarter of a second.
            co_await engine::Seconds{kPollSeconds};
        }
    }

    shownStep_ = -1;
    const engine::Ref<SuperPositionTipController> last = currentLevelTips.SuperPositionTipController;
    if (!last || GameData::Win) {
        close();
        co_return;
    }
    co_await engine::Seconds{kFinalPromptDelay};
    // Both are tested again, since a win or the loss of the prompt can happen during the delay.
    if (GameData::Win || !last) {
        close();
        co_return;
    }
    finalPrompt_ = true;
    if (TipsTextManager::instance) TipsTextManager::instance->PromptText(last->PromptText);
    track(last->monitoringObstacle.get());
    while (true) {
        if (GameData::Win) {
            close();
            co_return;
        }
        // Watching the board for the awaited move: nothing to see in a frame of its own.
        co_await engine::PollNextFrame{};
        // A step undone during the final prompt is shown again.
        if (firstOpenStep() >= 0) {
            finalPrompt_ = false;
            StartRoutine(showTip());
            co_return;
        }
        // The prompt may have gone since it was shown; then only a win or a reopened step ends the
        // wait.
        const TipsController* ending = last ? last->gameObject().GetComponent<TipsController>() : nullptr;
        if (ending && checkCompliance(*ending)) {
            finalPrompt_ = false;
            StartRoutine(showTip());
            co_return;
        }
    }
}

// hintsObject writes Levels, DestinationPrefab and RotationVisualizer under these names, so the
// two places must match.
HL_REGISTER_OBJECT(TipsManager, engine::Component) {
    type.field<&TipsManager::Levels>("Levels");
    type.field<&TipsManager::currentLevelTips>("currentLevelTips");
    type.field<&TipsManager::DestinationPrefab>("DestinationPrefab");
    type.field<&TipsManager::RotationVisualizer>("RotationVisualizer");
    type.field<&TipsManager::OnShowTips>("OnShowTips");
    type.field<&TipsManager::OnCloseTips>("OnCloseTips");
    type.field<&TipsManager::alreadyShowing>("alreadyShowing");
    type.method<&TipsManager::ShowTips>("ShowTips");
}

}  // namespace game
