#include "game/play/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"
#include "game/beams/AObstacle.h"
#include "game/beams/LasersManager.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/GameData.h"
#include "game/play/Blob.h"
#include "game/play/endscreen/EndScreen.h"
#include "game/presentation/camera/CameraController.h"
#include "game/play/PauseCanvas.h"
#include "game/play/hints/TipsManager.h"
#include "game/progression/IRealtimeTask.h"
#include "game/progression/SceneContainer.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"

namespace game {


namespace {

int16_t lampColor(const engine::GameObject& lamp) {
    auto* element = lamp.GetComponent<AObstacle>();
    if (!element || !element->ColorController) return 6;
    return element->ColorController->currentColor();
}

}  // namespace

void LevelManager::onCreate() {
    instance = this;
    GameData::Reset(&world());
    currentLevel = SceneContainer::instance ? SceneContainer::instance->currentLevelIndex : 0;
    bool found = false;
    for (const levelData& level : levels)
        if (level.levelIndex == currentLevel) {
            currentLevelData = level;
            found = true;
        }
    if (!found && !levels.empty()) {
        // A scene opened for a level it does not host (started on its own, or a catalogue entry
        // pointing at the wrong scene) plays its first level rather than one with no rules. A
        // scene that hosts a single level opened directly (the tools, --scene) is ordinary; a
        // choice among several is worth a warning.
        const std::string message = "LevelManager: scene \"" + world().currentSceneName() + "\" has no level data for level " +
                                    std::to_string(currentLevel) + "; playing its level " + std::to_string(levels.front().levelIndex);
        if (levels.size() == 1) engine::Log::info(message);
        else engine::Log::warning(message);
        currentLevel = levels.front().levelIndex;
        currentLevelData = levels.front();
        if (SceneContainer::instance) SceneContainer::instance->currentLevelIndex = currentLevel;
    }
    if (SceneContainer::instance) SceneContainer::instance->lastPlayedLevel = currentLevel;
    if (const LevelAndScene* entry = SceneContainer::instance ? SceneContainer::instance->getSceneData(currentLevel) : nullptr) {
        currentSceneData = *entry;
        hasSceneData_ = true;
    } else {
        // A made level carries its par itself, so that a win shows its moves against it.
        currentSceneData.par = par;
    }
    if (TipsManager::instance) TipsManager::instance->InitializeTips(currentLevel);
    InitializeLevel();
    clockMark_ = world().time().time;
    StartRoutine(check());
    lamps.clear();
    for (engine::GameObject* lamp : world().findGameObjectsWithTag("Lamp")) lamps.emplace_back(lamp);
}

void LevelManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

std::vector<int16_t> LevelManager::targetColors() const {
    std::vector<int16_t> colors;
    for (const auto& condition : currentLevelData.winConditions) {
        auto* blob = dynamic_cast<Blob*>(condition.get());
        if (!blob || !blob->myColorController) continue;
        const int16_t color = blob->myColorController->currentColor();
        if (std::find(colors.begin(), colors.end(), color) != colors.end()) continue;
        // A blob asking for more lamps than any board holds can never be met; the row shows a
        // board's worth rather than counting up to the number written.
        const int wanted = std::min(blob->requiredLightsQuantity, kMaxTargetLamps);
        for (int i = 0; i < wanted; ++i) colors.push_back(color);
    }
    return colors;
}

void LevelManager::InitializeLevel() {
    GameData::gameCount += 1;
    if (CameraController* camera = CameraController::instance)
        camera->StartRoutine(camera->setPreset(currentLevelData.levelDimensions));
    engine::Store& store = world().service<engine::Store>();
    const std::string attempts = "Attempts" + std::to_string(currentLevel);
    if (savesProgress) store.setInt(attempts, store.getInt(attempts, 0) + 1);
    GameData::RequestColorOverrideChange(*this, currentLevelData.overrides);
    currentLevelData.OnThisLevel.invoke();
    const std::vector<int16_t> targets = targetColors();
    if (PauseCanvas::instance) PauseCanvas::instance->VizualizeTargetColors(targets);
    for (const levelAchievment& task : currentSceneData.levelTasks) {
        if (!task.RealtimeTask) continue;
        if (SceneContainer::instance && SceneContainer::instance->isAchievmentCompleted(task)) continue;
        auto* component = dynamic_cast<engine::Component*>(task.RealtimeTask.get());
        if (!component) continue;
        engine::GameObject& copy = world().Instantiate(component->gameObject(), RealtimeTasksParent.get());
        if (auto* display = copy.GetComponentInChildren<IRealtimeTask>(true)) display->Initialize(task, currentLevel);
    }
    if (AnalyticsManager::instance) AnalyticsManager::instance->LevelStarted(currentLevel);
}

bool LevelManager::CheckWinConditions() {
    if (GameData::Win) return false;
    for (const auto& condition : currentLevelData.winConditions) {
        // An entry whose object has gone (or never fitted) is skipped, like any missing reference.
        if (condition && !condition->IsMet()) return false;
    }
    return true;
}

void LevelManager::collectLampColors() {
    for (const auto& lamp : lamps) {
        if (!lamp) continue;
        const int16_t color = lampColor(*lamp);
        if (color != 6 && std::find(achievedColors.begin(), achievedColors.end(), color) == achievedColors.end())
            achievedColors.push_back(color);
    }
}

void LevelManager::confirmWin() {
    GameData::RequestClickPermissionChange(*this, false);
    if (!savesProgress) {
        GameData::Win = true;
        StartRoutine(Win());
        return;
    }
    FillInAchievmentData();
    engine::Store& store = world().service<engine::Store>();
    const int progress = store.getInt("Level", 0);
    // A level numbered at the very end of the int range has no next level to open.
    const bool hasNext = currentLevel < std::numeric_limits<int32_t>::max();
    if (hasNext && progress < currentLevel + 1) {
        store.setInt("Level", currentLevel + 1);
        if (SceneContainer::instance) SceneContainer::instance->currentLevelIndex = currentLevel + 1;
    } else if (hasNext && progress == currentLevel + 1) {
        if (SceneContainer::instance) SceneContainer::instance->currentLevelIndex = currentLevel + 1;
    }
    GameData::Win = true;
    StartRoutine(Win());
}

int LevelManager::currentRecalculation() const {
    return LasersManager::instance ? LasersManager::instance->completedRecalculations() : 0;
}

engine::Routine LevelManager::check() {
    // A poll: in a window with nothing else to do, the board stands still, and the passes wait
    // for frames that step for another reason. What the passes must see asks for frames of its
    // own: a recalculation not yet judged (onUpdate) and the clock reaching its next second.
    co_await engine::PollSeconds{kCheckSeconds};
    // The board this pass judges: a recalculation that ends while the win is being confirmed
    // is judged by the next pass.
    const int judged = currentRecalculation();
    collectLampColors();
    if (!GameData::Win) {
        const float before = elapsedTimeValue;
        advanceClock();
        // The clock's readers (the mission clock's face) see its new second in the frames after.
        if (std::floor(elapsedTimeValue) != std::floor(before)) world().requestFrame();
        if (CheckWinConditions()) {
            confirming_ = true;
            co_await engine::NextFrame{};
            confirming_ = false;
            if (CheckWinConditions()) confirmWin();
        }
    }
    if (judged == currentRecalculation()) checkedRecalculation_ = judged;
    askForClockSecond();
    StartRoutine(check());
}

void LevelManager::onUpdate() {
    // Frames until a pass has judged the board the latest recalculation left: the win is
    // confirmed as soon after a move as it is where every frame steps. (Paused, no pass runs.)
    if (!hasCheckedLatestBoard() && world().time().timeScale > 0.0f) world().requestFrame();
}

void LevelManager::askForClockSecond() {
    if (GameData::Win || TimerStopped) return;
    // The clock counts whole tenths of the time since clockMark_ plus what it has not counted;
    // it reads its next whole second once that much more has passed, and no earlier than the
    // next pass. A little later, so that rounding never wakes the window just before it.
    const double toNextSecond = std::floor(static_cast<double>(elapsedTimeValue) + 1e-6) + 1.0 - static_cast<double>(elapsedTimeValue);
    const double at = clockMark_ + std::max(toNextSecond - uncounted_, static_cast<double>(kCheckSeconds));
    world().requestFrameAt(at + 1e-3);
}

void LevelManager::advanceClock() {
    // The clock counts the scaled time that passed, not the passes: a 0.1 s wait ends on a frame
    // boundary, so on slow frames each pass is late and counting 0.1 a pass ran slow (at eight
    // frames a second it kept four fifths of the real time).
    const double now = world().time().time;
    const double passed = now - clockMark_;
    clockMark_ = now;
    if (TimerStopped) {
        uncounted_ = 0.0;
        return;
    }
    uncounted_ += passed;
    // Whole tenths only: adding 0.1 in floats drifts (150 steps make 15.000021), and the time
    // shown to one decimal must be the time the missions judge.
    const double tenths = std::floor(uncounted_ * 10.0 + 1e-6);
    if (tenths <= 0.0) return;
    uncounted_ -= tenths / 10.0;
    elapsedTimeValue = static_cast<float>((std::round(static_cast<double>(elapsedTimeValue) * 10.0) + tenths) / 10.0);
}

void LevelManager::CheckNow() {
    const int judged = currentRecalculation();
    collectLampColors();
    // The board stands still between the two tests, so the second is the first again: the rule
    // is kept, only the frame between them is skipped.
    if (!GameData::Win && CheckWinConditions() && CheckWinConditions()) confirmWin();
    checkedRecalculation_ = judged;
}

void LevelManager::FillInAchievmentData() {
    engine::Store& store = world().service<engine::Store>();
    const std::string n = std::to_string(currentLevel);
    if (store.getFloat("LevelTime" + n, std::numeric_limits<float>::max()) > elapsedTimeValue)
        store.setFloat("LevelTime" + n, elapsedTimeValue);
    if (store.getFloat("MaxLevelTime" + n, 0.0f) < elapsedTimeValue) store.setFloat("MaxLevelTime" + n, elapsedTimeValue);
    const std::string colors = "Level" + n + "AchieveColorsCount";
    if (store.getInt(colors, 0) < static_cast<int>(achievedColors.size()))
        store.setInt(colors, static_cast<int>(achievedColors.size()));
    if (store.getInt("Hint" + n, 0) == 0) store.setInt("NoHint" + n, 1);
    store.setInt("LevelCompleted" + n, store.getInt("Level", 0));
    // The fewest moves of any win, shown against the level's par on the map.
    if (playerMoves >= 0 && (!store.hasKey("LevelMoves" + n) || store.getInt("LevelMoves" + n, 0) > playerMoves))
        store.setInt("LevelMoves" + n, playerMoves);
}

engine::Routine LevelManager::Win() {
    GameData::TimeScale(world(), 1.0f);
    if (AnalyticsManager::instance)
        AnalyticsManager::instance->LevelCompleted(currentLevel, static_cast<int>(std::floor(elapsedTimeValue)));
    co_await engine::Seconds{0.2f};
    if (GameData::gameCount > 3) {
        GameData::gameCount = 0;
        if (AdsManager::instance) AdsManager::instance->StartRoutine(AdsManager::instance->ShowInterstitial());
    }
    co_await engine::Seconds{2.5f};
    if (EndScreen::instance) EndScreen::instance->Show(currentLevel, currentSceneData);
}

void LevelManager::NextLevel() {
    if (!savesProgress) {
        ReturnToMenu();
        return;
    }
    if (SceneContainer::instance) SceneContainer::instance->LoadLevel(SceneContainer::instance->currentLevelIndex, 0.2f);
}

void LevelManager::ReloadLevel() {
    GameData::TimeScale(world(), 1.0f);
    // A made level is no catalogue entry: its own scene is loaded again.
    if (!savesProgress) {
        if (SceneContainer::instance) SceneContainer::instance->LoadScene(world().currentSceneName(), 0.0f);
        return;
    }
    if (SceneContainer::instance) SceneContainer::instance->LoadLevel(currentLevel);
}

void LevelManager::ReturnToMenu() {
    GameData::TimeScale(world(), 1.0f);
    if (SceneContainer::instance) SceneContainer::instance->LoadScene(menuScene.empty() ? std::string("MainMenu") : menuScene, 0.0f);
}

void LevelManager::StopTimer() {
    TimerStopped = true;
    GameData::RequestClickPermissionChange(*this, false);
}

void LevelManager::ResumeTimer() {
    TimerStopped = false;
    GameData::RevertClickPermission(*this);
}

HL_REGISTER_OBJECT(LevelManager, engine::Component) {
    type.field<&LevelManager::levels>("levels");
    type.field<&LevelManager::currentLevel>("currentLevel");
    type.field<&LevelManager::RealtimeTasksParent>("RealtimeTasksParent");
    type.field<&LevelManager::elapsedTimeValue>("elapsedTimeValue");
    type.field<&LevelManager::playerMoves>("playerMoves");
    type.field<&LevelManager::achievedColors>("achievedColors");
    type.field<&LevelManager::TimerStopped>("TimerStopped");
    type.field<&LevelManager::savesProgress>("savesProgress");
    type.field<&LevelManager::par>("par");
    type.field<&LevelManager::menuScene>("menuScene");
    type.field<&LevelManager::levelName>("levelName");
    type.method<&LevelManager::NextLevel>("NextLevel");
    type.method<&LevelManager::ReloadLevel>("ReloadLevel");
    type.method<&LevelManager::ReturnToMenu>("ReturnToMenu");
    type.method<&LevelManager::StopTimer>("StopTimer");
    type.method<&LevelManager::ResumeTimer>("ResumeTimer");
    type.method<&LevelManager::CheckNow>("CheckNow");
}

}  // namespace game
