/*
 * Fills in and drives one stamp of the level map. Initialize writes the texts and colours and
 * shows the closed look; SetState or SetAccessible then decides whether the stamp is open, and the
 * tap methods go by that flag. InitializeAchievments has to run before CheckAchievments, because
 * it creates the token marks that are paired with the missions by index. Progress is read from the
 * store and SceneContainer, while selecting and starting levels is handed to MenuManager.
 */
#include "game/progression/LevelStamp.h"

#include <cmath>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"
#include "game/progression/MenuManager.h"
#include "game/progression/ParseLevelToString.h"
#include "game/progression/SceneContainer.h"

namespace game {

void LevelStamp::Initialize(int level, int difficulty, int tokensRequirment) {
    levelToLoad = level;
    const std::string name = ParseLevelToString::instance ? ParseLevelToString::instance->Parse(level) : "???";
    for (const auto& text : LevelText)
        if (text) text->text = name;
    // Secret levels, numbered below 1, show a question mark instead of their number.
    if (NumberText) NumberText->text = level >= 1 ? std::to_string(level) : "?";
    for (const auto& colour : ColorControllers) {
        if (!colour) continue;
        colour->currentColor(static_cast<int16_t>(difficulty));
        colour->UpdateColor();
    }
    // Shows the closed look only; IsAccesible keeps its value until SetState or SetAccessible is
    // called.
    OnInactive.invoke();
    showPar(level);
    const int count = SceneContainer::instance ? SceneContainer::instance->GetTotalCompletedAchievmentsCount() : 0;
    tokensMet_ = count >= tokensRequirment;
    // With 5 completed missions and a requirement of 8 this reads "5/8"; from 8 on it is empty.
    if (TokensThresholdText) TokensThresholdText->text = tokensMet_ ? std::string() : std::to_string(count) + "/" + std::to_string(tokensRequirment);
    showTokenNeed();
}

void LevelStamp::showTokenNeed() {
    // After the stamp's own hooks, which show the requirement on every closed stamp.
    if (tokensMet_ && TokensThresholdGroup) TokensThresholdGroup->SetActive(false);
}

void LevelStamp::showPar(int level) {
    const LevelAndScene* entry = SceneContainer::instance ? SceneContainer::instance->getSceneData(level) : nullptr;
    const engine::Store& store = world().service<engine::Store>();
    const std::string key = "LevelMoves" + std::to_string(level);
    // -1 means no recorded result. It stays distinct from a stored 0, and isAtPar rejects negative
    // moves, so the par mark stays off.
    const int best = store.hasKey(key) ? store.getInt(key, -1) : -1;
    const int par = entry ? entry->par : 0;
    if (ParText) {
        // With neither a recorded result nor a par the text's object is switched off, which keeps
        // the "par 0" written next from showing.
        ParText->gameObject().SetActive(best >= 0 || par > 0);
        ParText->text = best >= 0 && entry ? entry->movesAgainstPar(best) : "par " + std::to_string(par);
    }
    if (ParMark) ParMark->SetActive(entry && entry->isAtPar(best));
}

void LevelStamp::SetState(bool accessible) {
    IsAccesible = accessible;
    if (accessible) OnActive.invoke();
    else OnInactive.invoke();
    showTokenNeed();
}

// Unlike SetState this invokes neither event; the change of look is left to the transition.
void LevelStamp::SetAccessible() {
    IsAccesible = true;
    if (AccessibilityTransitions) AccessibilityTransitions->StartForwardTransition();
}

void LevelStamp::SelectLevel() {
    MenuManager* menu = MenuManager::instance;
    if (!IsAccesible || (menu && menu->isScrolling())) return;
    if (menu) menu->SelectLevel(levelToLoad);
    if (SelectTransition) SelectTransition->StartForwardTransition();
}

// Unlike SelectLevel this does nothing without a menu, since both outcomes are the menu's to carry
// out.
void LevelStamp::PlayLevel() {
    MenuManager* menu = MenuManager::instance;
    if (!menu || menu->isScrolling()) return;
    if (IsAccesible) menu->StartLevel(levelToLoad);
    else menu->ShowClosedReason(levelToLoad);
}

void LevelStamp::EndOfPath() {
    if (MenuManager::instance) MenuManager::instance->EndStampTapped();
}

void LevelStamp::DeselectLevel() {
    if (SelectTransition) SelectTransition->StartReverseTransition();
}

void LevelStamp::ShowLastPlayed(bool shown) {
    if (LastPlayedMark) LastPlayedMark->SetActive(shown);
}

// Meant to run once per stamp, after Achievments is filled: each call appends a full set of marks
// to tokens.
void LevelStamp::InitializeAchievments() {
    const size_t n = Achievments.size();
    if (!TokenPrefab || !TokenParent) return;
    for (size_t i = 0; i < n; ++i) {
        engine::GameObject& mark = world().Instantiate(*TokenPrefab, TokenParent.get());
        // Marks stand 36 degrees apart, and the second term centres them: three marks get -36, 0
        // and 36 degrees. Angle 0 points along negative x, because the cosine is negated below.
        const float theta = static_cast<float>(i) * 0.62831855f - static_cast<float>(n - 1) * 0.31415927f;
        mark.transform().localPosition = {-PointVizRadius * std::cos(theta), PointVizRadius * std::sin(theta), 0.0f};
        // Each further mark makes all of them a tenth smaller: one keeps its full size, four are
        // scaled by 0.7.
        const float shrink = 1.0f - 0.1f * static_cast<float>(n - 1);
        engine::Vec3& scale = mark.transform().localScale;
        scale = {scale.x * shrink, scale.y * shrink, 0.0f};
        // Added without a check for the component, so that entry i still belongs to mission i.
        tokens.emplace_back(mark.GetComponent<DoubleSideClickTransition>());
    }
}

void LevelStamp::CheckAchievments() {
    for (size_t i = 0; i < Achievments.size(); ++i) {
        LevelMission* mission = Achievments[i].get();
        // Without a prefab or parent no marks were created; the missions are still updated then.
        DoubleSideClickTransition* mark = i < tokens.size() ? tokens[i].get() : nullptr;
        if (!mission) continue;
        // Asked before isCompleted, so that a newly completed mission gets its celebration rather
        // than the plain completed state.
        if (mission->isCompletedFirstTime()) {
            if (mark) mark->StartForwardTransition();
            mission->firstTimeCompleted();
        } else if (mission->isCompleted()) {
            if (mark) mark->StartForwardTransition();
            mission->SetState(true);
        } else if (mark) {
            mark->StartReverseTransition();
        }
    }
}

// The set-up methods, such as Initialize and SetState, are not registered here, so they are called
// from C++ and not by name.
HL_REGISTER_OBJECT(LevelStamp, engine::Component) {
    type.field<&LevelStamp::levelToLoad>("levelToLoad");
    type.field<&LevelStamp::LevelText>("LevelText");
    type.field<&LevelStamp::NumberText>("NumberText");
    type.field<&LevelStamp::TokensThresholdText>("TokensThresholdText");
    type.field<&LevelStamp::TokensThresholdGroup>("TokensThresholdGroup");
    type.field<&LevelStamp::ParText>("ParText");
    type.field<&LevelStamp::ParMark>("ParMark");
    type.field<&LevelStamp::LastPlayedMark>("LastPlayedMark");
    type.field<&LevelStamp::ColorControllers>("ColorControllers");
    type.field<&LevelStamp::OnInactive>("OnInactive");
    type.field<&LevelStamp::OnActive>("OnActive");
    type.field<&LevelStamp::AccessibilityTransitions>("AccessibilityTransitions");
    type.field<&LevelStamp::SelectTransition>("SelectTransition");
    type.field<&LevelStamp::AchievmentsTransform>("AchievmentsTransform");
    type.field<&LevelStamp::Achievments>("Achievments");
    type.field<&LevelStamp::TokenParent>("TokenParent");
    type.field<&LevelStamp::TokenPrefab>("TokenPrefab");
    type.field<&LevelStamp::PointVizRadius>("PointVizRadius");
    type.field<&LevelStamp::AchievmentsSpacing>("AchievmentsSpacing");
    type.field<&LevelStamp::tokens>("tokens");
    type.field<&LevelStamp::IsAccesible>("IsAccesible");
    type.method<&LevelStamp::SelectLevel>("SelectLevel");
    type.method<&LevelStamp::PlayLevel>("PlayLevel");
    type.method<&LevelStamp::DeselectLevel>("DeselectLevel");
    type.method<&LevelStamp::ShowLastPlayed>("ShowLastPlayed");
    type.method<&LevelStamp::EndOfPath>("EndOfPath");
}

}  // namespace game
