// The level manager: start, the periodic check with its one-frame confirmation, the saved results
// and progress of a win, and the win sequence.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/play/Blob.h"
#include "tests/game/play/PlayFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using playtest::SwitchCondition;

// SetUp resets the shared game data and zeroes gameCount before each test. restart() builds a new
// world and resets the data but does not set gameCount itself, so a loop that depends on that
// count has to set it in each round.
class LevelManagerTest : public playtest::Level {};

TEST_F(LevelManagerTest, EmptyConditionsWinAtTheFirstPassOneFrameLater) {
    catalogue({}, 2);
    game::LevelManager& m = manager({data(2)});
    // stepToFirstPass stops in the frame where the clock leaves zero, so the test stands exactly
    // between the first pass and its confirmation. With an empty condition list nothing can hold
    // the win back, and the next single step decides it.
    stepToFirstPass(m);
    EXPECT_FLOAT_EQ(m.elapsedTimeValue, 0.1f);
    EXPECT_FALSE(game::GameData::Win) << "the confirmation is one frame later";
    world().step();
    EXPECT_TRUE(game::GameData::Win);
    EXPECT_FALSE(game::GameData::AllowClicks);
    EXPECT_EQ(store().getInt("Attempts2"), 1);
    // Copied before stepping on, because m is the live manager and its field would show any later
    // change on both sides of the comparison.
    const float atWin = m.elapsedTimeValue;
    world().stepSeconds(1.0f);
    EXPECT_EQ(m.elapsedTimeValue, atWin) << "the clock stands still once won";
}

TEST_F(LevelManagerTest, ConditionsThatDoNotHoldOneFrameLaterDoNotWin) {
    catalogue({}, 1);
    auto& condition = world().makeWith<SwitchCondition>("Condition");
    condition.met = true;
    game::LevelManager& m = manager({data(1, {&condition})});
    stepToFirstPass(m);
    // Switched off after the pass that saw it met and before the confirming frame, so only the
    // second look can refuse the win.
    condition.met = false;
    world().step();
    EXPECT_FALSE(game::GameData::Win);
    // Half a second is long enough for several more passes, so a win left pending from the first
    // pass would show here.
    world().stepSeconds(0.5f);
    EXPECT_FALSE(game::GameData::Win);
    EXPECT_GT(m.elapsedTimeValue, 0.5f) << "the check goes on";
    condition.met = true;
    world().stepSeconds(0.2f);
    EXPECT_TRUE(game::GameData::Win);
}

TEST_F(LevelManagerTest, StoppedClockStillWinsWithTheTimeAtTheStop) {
    catalogue({}, 5);
    auto& condition = world().makeWith<SwitchCondition>("Condition");
    game::LevelManager& m = manager({data(5, {&condition})});
    // 0.35 s is enough for several passes of 0.1 s. The condition is still unmet, so what stops
    // the clock below is StopTimer and not a win.
    world().stepSeconds(0.35f);
    m.StopTimer();
    EXPECT_FALSE(game::GameData::AllowClicks);
    const float stopped = m.elapsedTimeValue;
    world().stepSeconds(0.5f);
    EXPECT_EQ(m.elapsedTimeValue, stopped);
    condition.met = true;
    world().stepSeconds(0.2f);
    ASSERT_TRUE(game::GameData::Win);
    // Compared exactly rather than nearly: the saved time must be the same float the clock held at
    // the stop, with nothing added for the 0.7 s stepped since.
    EXPECT_EQ(store().getFloat("LevelTime5"), stopped);
}


TEST_F(LevelManagerTest, TheClockCountsTheGameTimeThatPassedAtAnyFrameRate) {
    // Each 0.1 s wait ends on a frame boundary, so slow frames make every pass late; the clock
    // keeps the time that passed all the same, and a pause still holds it.
    for (const float framesPerSecond : {60.0f, 8.0f, 3.0f}) {
        // A new world for each frame rate. It has to come before the catalogue, the condition and
        // the manager, because references into the old world are dead once it is replaced.
        restart();
        catalogue({}, 1);
        auto& condition = world().makeWith<SwitchCondition>("Condition");
        game::LevelManager& m = manager({data(1, {&condition})});
        const double start = world()->time().time;
        // At 3 frames a second a frame lasts 0.33 s, longer than the 0.1 s wait. Adding a fixed
        // 0.1 for one pass per frame would reach only about 8 s over these 81 frames, so this is
        // the case that shows whether real game time is counted.
        world().stepSeconds(27.1f, 1.0f / framesPerSecond);
        const double played = world()->time().time - start;
        // The clock may lag by one wait plus one frame: about 0.12 s at 60 frames a second and
        // 0.43 s at 3.
        EXPECT_NEAR(m.elapsedTimeValue, played, 0.1 + 1.0 / framesPerSecond) << framesPerSecond << " frames a second";
        EXPECT_FLOAT_EQ(m.elapsedTimeValue * 10.0f, std::round(m.elapsedTimeValue * 10.0f)) << "whole tenths";

        game::GameData::TimeScale(world().world(), 0.0f);
        const float paused = m.elapsedTimeValue;
        world().stepSeconds(2.0f, 1.0f / framesPerSecond);
        game::GameData::TimeScale(world().world(), 1.0f);
        // One frame after the pause ends gives the manager a chance to run a pass. If the 2 paused
        // seconds were counted they would appear now, far outside the tolerance.
        world().step(1, 1.0f / framesPerSecond);
        EXPECT_NEAR(m.elapsedTimeValue, paused, 0.1 + 1.0 / framesPerSecond) << "the paused seconds are not counted";
    }
}
TEST_F(LevelManagerTest, LampColoursAreCollectedOnceEachAndNoColourNeverCounts) {
    catalogue({}, 1);
    // Left unmet for the whole test, so the manager keeps checking and can gather colours over
    // several passes.
    auto& condition = world().makeWith<SwitchCondition>("Condition");
    // Both lamps start at 6, the value that stands for no colour here, which is why the list is
    // still empty after the first steps.
    game::ColoredObject& a = lamp(6, "Lamp A");
    game::ColoredObject& b = lamp(6, "Lamp B");
    game::LevelManager& m = manager({data(1, {&condition})});
    world().stepSeconds(0.25f);
    EXPECT_TRUE(m.getAchievedColors().empty());
    a.currentColorValue = 3;
    world().stepSeconds(0.15f);
    // The second lamp now shows 3, which is already in the list, while the first moves on to 1.
    // Only 1 is new, so the list becomes 3, 1 in the order the colours were first seen.
    b.currentColorValue = 3;
    a.currentColorValue = 1;
    world().stepSeconds(0.15f);
    a.currentColorValue = 6;
    world().stepSeconds(0.15f);
    EXPECT_EQ(m.getAchievedColors(), (std::vector<int16_t>{3, 1}));
}

TEST_F(LevelManagerTest, ProgressAndResultsOfAWin) {
    // The new progress is the larger of the old progress and the won level plus one: level 3 at
    // progress 7 keeps 7, level 7 at progress 7 gives 8. The current level moves on only where the
    // level after the won one equals the new progress, so winning 7 at progress 8 leads to 8 but
    // winning 3 at progress 7 stays on 3.
    const struct {
        const char* name;
        int level;       // the level won
        int progress;    // "Level" before the win
        int newProgress;
        int nextIndex;   // the catalogue's current level afterwards
    } cases[] = {
        {"replaying an earlier level", 3, 7, 7, 3},
        {"completing the newest level", 7, 7, 8, 8},
        {"replaying the level just below the newest", 7, 8, 8, 8},
        {"a fresh save", 1, 0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        game::GameData::Reset(&world().world());
        // Progress 0 is left unwritten, so the last case runs with the key missing, as in a new
        // save.
        if (c.progress) store().setInt("Level", c.progress);
        game::SceneContainer& cat = catalogue({}, c.level);
        game::LevelManager& m = manager({data(c.level)});
        world().stepSeconds(0.3f);
        ASSERT_TRUE(game::GameData::Win);
        const std::string n = std::to_string(c.level);
        EXPECT_EQ(store().getInt("Level"), c.newProgress);
        EXPECT_EQ(cat.currentLevelIndex, c.nextIndex);
        // This key keeps the progress from before the win: winning level 7 at progress 7 stores 7
        // here, although "Level" is already 8.
        EXPECT_EQ(store().getInt("LevelCompleted" + n), c.progress);
        EXPECT_EQ(store().getFloat("LevelTime" + n), m.elapsedTimeValue);
        EXPECT_EQ(store().getInt("NoHint" + n), 1);
        EXPECT_FALSE(store().hasKey("Level" + n + "AchieveColorsCount")) << "no colour is not more than none";
    }
}

TEST_F(LevelManagerTest, BestAndLongestTimesColoursAndHints) {
    catalogue({}, 4);
    game::LevelManager& m = manager({data(4)});
    game::GameData::Win = true;  // hold the check while the results are written by hand
    m.elapsedTimeValue = 20.0f;
    m.FillInAchievmentData();
    EXPECT_EQ(store().getFloat("LevelTime4"), 20.0f);
    EXPECT_EQ(store().getFloat("MaxLevelTime4"), 20.0f);
    // A slower second result separates the two records: 31 replaces the longest time, while the
    // best time stays at 20.
    m.elapsedTimeValue = 31.0f;
    m.achievedColors = {1, 2};
    store().setInt("Hint4", 1);
    // The first call earned this mark. It is deleted so that finding it missing after the second
    // call proves that call did not write it.
    store().deleteKey("NoHint4");
    m.FillInAchievmentData();
    EXPECT_EQ(store().getFloat("LevelTime4"), 20.0f);
    EXPECT_EQ(store().getFloat("MaxLevelTime4"), 31.0f);
    EXPECT_EQ(store().getInt("Level4AchieveColorsCount"), 2);
    EXPECT_FALSE(store().hasKey("NoHint4")) << "a play with a hint does not earn the no-hint mark";
    // One colour is fewer than the two already stored, so the saved count must stay at 2 rather
    // than follow the latest play.
    m.achievedColors = {5};
    m.FillInAchievmentData();
    EXPECT_EQ(store().getInt("Level4AchieveColorsCount"), 2);
    EXPECT_FLOAT_EQ(std::numeric_limits<float>::max(), 3.4028235e38f);
}

TEST_F(LevelManagerTest, InterstitialPacingCountsLevelStarts) {
    for (const int earlierStarts : {2, 3}) {
        SCOPED_TRACE(earlierStarts);
        restart();
        // Set after restart and before manager(), because making the manager is what counts the
        // level start.
        game::GameData::gameCount = earlierStarts;
        catalogue({}, 1);
        manager({data(1)});
        EXPECT_EQ(game::GameData::gameCount, earlierStarts + 1);
        world().stepSeconds(0.15f);
        ASSERT_TRUE(game::GameData::Win);
        world().stepSeconds(0.25f);
        // Two earlier starts give 3, which is not above 3 and survives the win. Three earlier
        // starts give 4, and the count is back at 0 by the time it is read, 0.25 s after the win
        // check.
        EXPECT_EQ(game::GameData::gameCount, earlierStarts + 1 > 3 ? 0 : earlierStarts + 1);
    }
}

TEST_F(LevelManagerTest, TargetColoursComeFromTheFirstBlobOfEachColour) {
    catalogue({}, 1);
    // Builds a blob and its colour on one object and links them by hand. The quantity says how
    // many times the colour is to appear in the target list.
    auto blob = [&](int16_t color, int quantity) -> game::Blob& {
        engine::GameObject& object = world().make("Blob");
        auto& colour = object.AddComponent<game::ColoredObject>();
        colour.currentColorValue = color;
        auto& b = object.AddComponent<game::Blob>();
        b.myColorController = &colour;
        b.requiredLightsQuantity = quantity;
        return b;
    };
    game::Blob& first = blob(2, 2);
    game::Blob& second = blob(2, 3);
    game::Blob& none = blob(4, 0);
    game::Blob& one = blob(5, 1);
    auto& other = world().makeWith<SwitchCondition>("Condition");
    game::LevelManager& m = manager({data(1, {&first, &other, &second, &none, &one})});
    // The first blob gives 2 twice and the switch condition is no blob, so it adds nothing. The
    // second blob repeats colour 2, so its quantity of 3 is ignored, quantity 0 gives no entry,
    // and the last blob adds a single 5.
    EXPECT_EQ(m.targetColors(), (std::vector<int16_t>{2, 2, 5}));
}

TEST_F(LevelManagerTest, PicksTheLastMatchingLevelDataAndFallsBackForAForeignLevel) {
    game::SceneContainer& cat = catalogue({}, 3);
    // Both entries carry index 3 and differ only in the board size set on b, so that field tells
    // which of the two was picked.
    game::levelData a = data(3), b = data(3);
    b.levelDimensions = game::dimensionPreset::_4x7;
    game::LevelManager& m = manager({data(1), a, b});
    EXPECT_EQ(m.currentLevelData.levelDimensions, game::dimensionPreset::_4x7);

    restart();
    game::SceneContainer& other = catalogue({}, 9);
    // The catalogue asks for level 9 and neither entry has it. The manager takes the first entry,
    // 4, and writes that number back so the catalogue agrees with the level being played.
    game::LevelManager& foreign = manager({data(4), data(5)});
    EXPECT_EQ(foreign.currentLevel, 4);
    EXPECT_EQ(other.currentLevelIndex, 4);
    (void)cat;
}

TEST_F(LevelManagerTest, TheWinFrameLeavesProgressInTheStoreFile) {
    const testsupport::TempFolder dir(testsupport::currentTestName());
    const std::string path = (dir / "store.json").string();
    // Installed before the progress, the catalogue and the manager, so that everything below
    // writes to the store backed by the file.
    world()->install<engine::Store>(engine::Store::openFile(world().world(), path));
    store().setInt("Level", 2);
    catalogue({}, 2);
    manager({data(2)});
    while (!game::GameData::Win) world().step();
    // Read straight after the frame that set Win, with no further step and no explicit save, so
    // the results must have reached the disk within that frame.
    std::ifstream file(path);
    ASSERT_TRUE(file.good());
    const nlohmann::json saved = nlohmann::json::parse(file);
    EXPECT_EQ(saved["int"]["Level"], 3);
    EXPECT_EQ(saved["int"]["LevelCompleted2"], 2);
    EXPECT_EQ(saved["int"]["NoHint2"], 1);
    EXPECT_TRUE(saved["float"].contains("LevelTime2"));
}

}  // namespace
