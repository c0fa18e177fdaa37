/*
 * Fills the win overlay from the level manager, the store and the scene catalogue. Show does the
 * work in one pass: it clears the stats parent, adds the stat panels, then sets the next-level
 * display, the move count and the mission tokens. The time and colour panels start blank or at
 * zero and are filled afterwards by two routines that run side by side. The buttons' methods pass
 * the player's choice on to LevelManager.
 */
#include "game/play/endscreen/EndScreen.h"

#include <limits>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"
#include "game/play/ExactDecimal.h"
#include "game/play/LevelManager.h"
#include "game/play/endscreen/MissionTokenLabel.h"
#include "game/presentation/transitions/DoubleSideDelayTransition.h"
#include "game/presentation/HapticFeedback.h"
#include "game/presentation/animation/animationcontroller.h"
#include "game/presentation/audio/audiodata.h"
#include "game/progression/BlurRequest.h"
#include "game/progression/SceneContainer.h"

namespace game {


void EndScreen::onCreate() { instance = this; }

// The slot is cleared only if it still holds this screen, so a screen created later keeps its
// place.
void EndScreen::onDestroy() {
    if (instance == this) instance = nullptr;
}

IStatController* EndScreen::addPanel(engine::GameObject* panelTemplate) {
    if (!panelTemplate) return nullptr;
    engine::GameObject& panel = world().Instantiate(*panelTemplate, statsTransform.get());
    if (auto* anim = panel.GetComponent<animationcontroller>()) anim->playTransition("Instantiate");
    // A panel without a stat display stays on screen, but the caller gets nullptr and has nothing
    // to fill.
    return panel.GetComponentInChildren<IStatController>(true);
}

void EndScreen::Show(int currentLevel, const LevelAndScene& currentScene) {
    if (AudioDataNamespace::audiodata::instance) AudioDataNamespace::audiodata::instance->playAudio("Victory");
    HapticFeedback::win(world());
    OnShow.invoke();
    // The old children go before the first addPanel call, because the new panels are put under
    // this same parent.
    if (engine::GameObject* parent = statsTransform.get())
        for (size_t i = 0; i < parent->childCount(); ++i) world().Destroy(*parent->child(i));

    if (IStatController* level = addPanel(LevelStats.get())) level->updateText(currentLevel);
    if (IStatController* time = addPanel(TimeStats.get())) {
        time->updateText(std::string("0"));
        // The routine outlives this call, so it holds a Ref and tests it before each write instead
        // of keeping the bare pointer.
        StartRoutine(syncTimeStats(engine::Ref<IStatController>(time)));
    }
    if (IStatController* colors = addPanel(ColorsStats.get())) {
        colors->updateText(std::string());
        StartRoutine(syncColorsStats(engine::Ref<IStatController>(colors), currentLevel));
    }

    if (IStatController* next = nextLevelVizualizer.get()) {
        auto* nextComponent = dynamic_cast<engine::Component*>(next);
        const int progress = world().service<engine::Store>().getInt("Level", 0);
        // A level numbered at the very end of the int range, or the last of the catalogue, has
        // no next level to show: "Next" leads to the screen that says so.
        const SceneContainer* catalogue = SceneContainer::instance;
        // The test for the largest int comes first so that currentLevel + 1 is never computed when
        // it would overflow. A level that the catalogue itself does not know is not taken for the
        // last one.
        const bool last = currentLevel == std::numeric_limits<int>::max() ||
                          (catalogue && catalogue->getSceneData(currentLevel) && !catalogue->getSceneData(currentLevel + 1));
        const bool made = LevelManager::instance && !LevelManager::instance->savesProgress;
        // The sum is reached only when last is false, which keeps it in range. Example: after a
        // win on level 4 with "Level" at 5, 5 < 5 is false and the display shows 5; with "Level"
        // at 8, 5 < 8 is true and the display is hidden. A level manager that does not save
        // progress hides it whatever the numbers say.
        const bool replay = made || last || currentLevel + 1 < progress;
        if (nextComponent) nextComponent->gameObject().SetActive(!replay);
        if (!replay) next->updateText(currentLevel + 1);
    }

    // -1 stands for no level manager and hides the move text; a win in 0 moves is still shown.
    const int moves = LevelManager::instance ? LevelManager::instance->playerMoves : -1;
    if (MovesText) {
        MovesText->gameObject().SetActive(moves >= 0);
        if (moves >= 0) MovesText->text = currentScene.movesAgainstPar(moves);
    }
    if (ParMark) ParMark->SetActive(currentScene.isAtPar(moves));

    for (size_t i = 0; i < currentScene.levelTasks.size(); ++i) {
        if (!MissionMiniature) break;
        engine::GameObject& token = world().Instantiate(*MissionMiniature, MissionMiniaturesParent.get());
        if (MissionSpacing != 0.0f) {
            // Three missions at a spacing of 100 stand at -100, 0 and 100 from the template's own
            // position.
            const float offset = (static_cast<float>(i) - static_cast<float>(currentScene.levelTasks.size() - 1) / 2.0f) * MissionSpacing;
            token.transform().localPosition.x += offset;
        }
        if (auto* label = token.GetComponentInChildren<MissionTokenLabel>(true)) label->Show(currentScene.levelTasks[i]);
        auto* transition = token.GetComponentInChildren<DoubleSideDelayTransition>(true);
        if (!transition) continue;
        const bool completed = SceneContainer::instance && SceneContainer::instance->isAchievmentCompleted(currentScene.levelTasks[i]);
        // The delay follows the mission's place in the list, not the number completed: if only the
        // first and third are done, they get 0 and 1.0, and the slot between them stays empty.
        if (completed) transition->StartForwardTransition(static_cast<float>(i) * 0.5f);
        else transition->StartReverseTransition(0.0f);
    }
}

engine::Routine EndScreen::syncTimeStats(engine::Ref<IStatController> changingComp) {
    // The count runs on the clock, not on frames: at any frame rate it takes the same two
    // seconds and each value shown is that share of the level time, so a slow frame rate never
    // leaves the screen on a time other than the one the missions judged.
    const float elapsedTime = LevelManager::instance ? LevelManager::instance->elapsedTimeValue : 0.0f;
    // The total is fixed before the first wait, so a later change to the level clock cannot alter
    // the value the count ends on.
    const ExactDecimal total = ExactDecimal::fromFloat(elapsedTime);
    double passed = 0.0;
    for (;;) {
        // Unscaled time keeps the count running even when the game's time is slowed or stopped.
        passed += world().time().unscaledDeltaTime;
        if (passed >= kCountUpSeconds) break;
        const double share = passed / kCountUpSeconds;
        // A level time of 30 seconds shows 7.5 after half a second, a share of 0.25.
        if (changingComp)
            changingComp->updateText(ExactDecimal::fromFloat(static_cast<float>(elapsedTime * share)).toOneDecimal());
        co_await engine::NextFrame{};
    }
    // The loop leaves without writing once the time is up, so this line puts up the full level
    // time, taken from the total and not from a rounded share.
    if (changingComp) changingComp->updateText(total.toOneDecimal());
}

engine::Routine EndScreen::syncColorsStats(engine::Ref<IStatController> changingComp, int currentLevel) {
    (void)currentLevel;
    std::string current;
    const std::vector<int16_t> achievedColors = LevelManager::instance ? LevelManager::instance->getAchievedColors() : std::vector<int16_t>{};
    // With no colours the panel keeps its empty row, and the division below never meets a zero
    // size.
    if (achievedColors.empty()) co_return;
    // The whole row takes about one second however long it is: four colours come 0.25 seconds
    // apart.
    const float delay = 1.0f / static_cast<float>(achievedColors.size());
    for (const int16_t color : achievedColors) {
        co_await engine::Seconds{delay};
        // The display rebuilds its row from the full text on each call, so the text grows and is
        // sent whole: colours 1 and 3 are sent as "1", then "13".
        current += std::to_string(color);
        if (changingComp) changingComp->updateText(current);
    }
}

void EndScreen::nextLevel() {
    if (LevelManager::instance) LevelManager::instance->NextLevel();
}

void EndScreen::returntomenu() {
    if (LevelManager::instance) LevelManager::instance->ReturnToMenu();
}

// The blur is requested and reverted under this same component, so the two calls belong together
// as a pair.
void EndScreen::EnableBlur() { BlurRequest::request(*this, true); }

void EndScreen::DisableBlur() { BlurRequest::revert(*this); }

HL_REGISTER_OBJECT(EndScreen, engine::Component) {
    type.field<&EndScreen::OnShow>("OnShow");
    type.field<&EndScreen::statsTransform>("statsTransform");
    type.field<&EndScreen::LevelStats>("LevelStats");
    type.field<&EndScreen::TimeStats>("TimeStats");
    type.field<&EndScreen::ColorsStats>("ColorsStats");
    type.field<&EndScreen::nextLevelVizualizer>("nextLevelVizualizer");
    type.field<&EndScreen::MissionMiniature>("MissionMiniature");
    type.field<&EndScreen::MissionMiniaturesParent>("MissionMiniaturesParent");
    type.field<&EndScreen::MissionSpacing>("MissionSpacing");
    type.field<&EndScreen::MovesText>("MovesText");
    type.field<&EndScreen::ParMark>("ParMark");
    type.method<&EndScreen::nextLevel>("nextLevel");
    type.method<&EndScreen::returntomenu>("returntomenu");
    type.method<&EndScreen::EnableBlur>("EnableBlur");
    type.method<&EndScreen::DisableBlur>("DisableBlur");
}

}  // namespace game
