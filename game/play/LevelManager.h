#pragma once
// Runs one play of a level: picks the level's authored data and catalogue entry, starts the
// level, keeps the level clock (the scaled game time that passed, in tenths) and the colours the
// lamps have shown, tests the win conditions every 0.1 s of game time (a win must hold at two tests one frame apart), then saves the results
// and progress and runs the win sequence up to the end screen.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/play/levelData.h"
#include "game/progression/LevelAndScene.h"

namespace game {

class LevelManager : public engine::Component {
    HL_OBJECT(LevelManager)
public:
    static inline engine::PerWorld<LevelManager*> instance;

    std::vector<levelData> levels;
    int32_t currentLevel = 0;
    engine::Ref<engine::GameObject> RealtimeTasksParent;
    levelData currentLevelData;
    LevelAndScene currentSceneData;
    float elapsedTimeValue = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> lamps;
    std::vector<int16_t> achievedColors;
    bool TimerStopped = false;
    // The moves the player has made on the board in this play (undo takes one back, restart
    // sets it to 0), kept by the board's history; -1 in a scene without one.
    int32_t playerMoves = -1;
    // Off for a level made in the editor or opened from a code: its plays and wins leave the
    // catalogue's saved progress (level keys, `Level`, attempts) as they were.
    bool savesProgress = true;
    // A made level's shortest win as its code carries it (0: unproven); catalogue levels keep
    // theirs in the catalogue.
    int32_t par = 0;
    // Where the menu buttons (and, for a made level, the end screen's next) lead.
    std::string menuScene = "MainMenu";
    // A made level's own name (the catalogue names its levels).
    std::string levelName;

    void InitializeLevel();
    engine::Routine check();
    bool CheckWinConditions();
    engine::Routine Win();
    void FillInAchievmentData();
    void NextLevel();
    void ReloadLevel();
    void ReturnToMenu();
    void StopTimer();
    void ResumeTimer();
    // One pass of the check at once, lamp colours and win test included, with no wait before it
    // and none between its two tests: how fast mode (engine::World::fastMode) judges a board.
    void CheckNow();
    // Between a pass that found the win conditions met and the test one frame later.
    bool isConfirmingWin() const { return confirming_; }
    // Whether a check pass has judged the board as the latest recalculation left it.
    bool hasCheckedLatestBoard() const { return checkedRecalculation_ == currentRecalculation(); }
    std::vector<int16_t> getAchievedColors() const { return achievedColors; }
    int GetCurrentLevel() const { return currentLevel; }
    float ElapsedTime() const { return elapsedTimeValue; }
    void ElapsedTime(float value) { elapsedTimeValue = value; }
    // Whether the catalogue has an entry for the level being played.
    bool hasSceneData() const { return hasSceneData_; }
    // One colour per lamp a blob needs, for the pause screen's target row (at most
    // kMaxTargetLamps a blob).
    static constexpr int kMaxTargetLamps = 64;
    std::vector<int16_t> targetColors() const;

    // Game seconds between two passes of the check.
    static constexpr float kCheckSeconds = 0.1f;

    void onCreate() override;
    void onDestroy() override;
    void onUpdate() override;
    void onRoutinesDropped() override { confirming_ = false; }

private:
    void collectLampColors();
    void confirmWin();
    int currentRecalculation() const;
    // Scaled game time the clock has not yet counted: it counts whole tenths, and the
    // remainder of each pass carries over to the next.
    void advanceClock();
    // Asks the window for the frame at which the running clock reaches its next whole second,
    // so that an idle level's clock (and its face) moves on while nothing else steps it.
    void askForClockSecond();
    double clockMark_ = 0.0;
    double uncounted_ = 0.0;
    bool hasSceneData_ = false;
    bool confirming_ = false;
    int checkedRecalculation_ = -1;
};

}  // namespace game
