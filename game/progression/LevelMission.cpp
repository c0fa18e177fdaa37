/*
 * Drives one mission row from its record in me: the tip text is filled in from it, and
 * SceneContainer answers from it whether the mission is completed. The row sits in MenuManager's
 * list while enabled, so that opening one tip can close the others. Transitions and tip text are
 * optional, and a missing one is skipped.
 */
#include "game/progression/LevelMission.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/progression/MenuManager.h"
#include "game/progression/SceneContainer.h"

namespace game {

void LevelMission::InitializeAchievment() {
    if (!TipText) return;
    static const std::string placeholder = "{requiredValue}";
    std::string& text = TipText->text;
    // The search resumes behind the inserted value, so a value that itself holds the placeholder
    // cannot loop forever. The placeholder is used up, so a later call cannot swap in another
    // value.
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + me.requiredValue.size()))
        text.replace(at, placeholder.size(), me.requiredValue);
}

bool LevelMission::isCompleted() const {
    return SceneContainer::instance && SceneContainer::instance->isAchievmentCompleted(me);
}

bool LevelMission::isCompletedFirstTime() const {
    return SceneContainer::instance && SceneContainer::instance->isAchievmentCompletedFirstTime(me);
}

void LevelMission::SetState(bool completed) {
    if (!StateTransitionsInstant) return;
    if (completed) StateTransitionsInstant->StartForwardTransition();
    else StateTransitionsInstant->StartReverseTransition();
}

void LevelMission::firstTimeCompleted() {
    if (firsttimeTransition) firsttimeTransition->begin();
}

void LevelMission::ToggleTip() {
    // Flipped first because the manager is handed the new state; it resets the flags of the other
    // rows, not this one.
    currentTipState = !currentTipState;
    if (MenuManager::instance) {
        MenuManager::instance->ToggleTip(TipTransition.get(), currentTipState);
        return;
    }
    if (!TipTransition) return;
    if (currentTipState) TipTransition->StartForwardTransition();
    else TipTransition->StartReverseTransition();
}

void LevelMission::onEnable() {
    // Needs the manager's instance to be set by now: a row enabled earlier is not listed, and its
    // tip stays open when another opens.
    if (MenuManager::instance) MenuManager::instance->AchievmentsList.emplace_back(this);
}

void LevelMission::onDisable() {
    if (MenuManager::instance) std::erase(MenuManager::instance->AchievmentsList, engine::Ref<LevelMission>(this));
}

HL_REGISTER_OBJECT(LevelMission, engine::Component) {
    type.field<&LevelMission::me>("me");
    type.field<&LevelMission::StateTransitionsInstant>("StateTransitionsInstant");
    type.field<&LevelMission::firsttimeTransition>("firsttimeTransition");
    type.field<&LevelMission::TipTransition>("TipTransition");
    type.field<&LevelMission::TipText>("TipText");
    type.field<&LevelMission::currentTipState>("currentTipState");
    type.method<&LevelMission::SetState>("SetState");
    type.method<&LevelMission::firstTimeCompleted>("firstTimeCompleted");
    type.method<&LevelMission::ToggleTip>("ToggleTip");
}

}  // namespace game
