// The live mission displays and the end screen's stat panels.
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGraphic.h"
#include "game/colour/ColoredObject.h"
#include "game/play/endscreen/ColorStatComponent.h"
#include "game/play/missions/ColorsVizualizer.h"
#include "game/play/endscreen/LevelStatsController.h"
#include "game/play/missions/TimerVizualizer.h"
#include "game/progression/ParseLevelToString.h"
#include "tests/game/play/PlayFixture.h"

namespace {

// Fixture for displays fed by a running level. A typical test sets up the catalogue, then a
// manager whose win hangs on a SwitchCondition, and then calls Initialize on a display, which
// follows the manager as frames pass. Setting `met` wins the level, but the win needs some stepped
// time before it shows.
class Displays : public playtest::Level {
protected:
    // A dot template: never activated, copied by the displays.
    engine::GameObject& dotTemplate() {
        engine::GameObject& dot = world()->createDetached("Dot");
        dot.AddComponent<game::ColoredObject>();
        return dot;
    }
    // Lists the dots' colours in child order. Dots that were replaced can remain as children until
    // the world steps, hence the skip; childCount has no such filter, so tests step before relying
    // on it after a redraw. Each child must carry a ColoredObject.
    std::vector<int16_t> colorsUnder(const engine::GameObject& parent, bool skipDestroying = true) {
        std::vector<int16_t> colors;
        for (const auto& child : parent.children())
            if (!(skipDestroying && child->isDestroying()))
                colors.push_back(child->GetComponent<game::ColoredObject>()->currentColorValue);
        return colors;
    }
};

TEST_F(Displays, ColourRingWidensWithItsColoursAndRedrawsOnlyForNewOnes) {
    engine::GameObject& anchor = world().make("Anchor");
    auto& ring = world().makeWith<game::ColorsVizualizer>("Ring");
    ring.ColorIndicator = &dotTemplate();
    ring.VizualizationAnchor = &anchor;
    ring.maxVizualizationRadius = 3.0f;

    // With no colours there is nothing to draw or to remember.
    ring.SetVizualization({});
    EXPECT_EQ(anchor.childCount(), 0u);
    EXPECT_TRUE(ring.recordedColors.empty());

    ring.SetVizualization({4});
    ASSERT_EQ(anchor.childCount(), 1u);
    const engine::Vec3 top = anchor.child(0)->transform().localPosition;
    EXPECT_NEAR(top.x, 0.0f, 1e-5f);
    // One colour out of six gives sqrt(1/6) of the maximum: 3.0 * 0.408 is about 1.22. Six
    // colours, further down, reach the full 3.0.
    EXPECT_NEAR(top.y, 3.0f * std::sqrt(1.0f / 6.0f), 1e-5f);
    // The id tells a dot that was left alone from a new one that merely looks the same.
    const uint64_t firstDot = anchor.child(0)->instanceId();
    ring.SetVizualization({4});
    world().step();
    ASSERT_EQ(anchor.childCount(), 1u);
    EXPECT_EQ(anchor.child(0)->instanceId(), firstDot) << "a colour seen again changes nothing";

    // The step lets the old dot go, so the count is six and not seven. The dots follow the order
    // of the argument, with 4 still first, not the order of the colour numbers.
    ring.SetVizualization({4, 0, 1, 2, 3, 5});
    world().step();
    ASSERT_EQ(anchor.childCount(), 6u);
    EXPECT_EQ(colorsUnder(anchor), (std::vector<int16_t>{4, 0, 1, 2, 3, 5}));
    const engine::Vec3 second = anchor.child(1)->transform().localPosition;
    EXPECT_NEAR(std::hypot(second.x, second.y), 3.0f, 1e-5f);
    EXPECT_GT(second.x, 0.0f) << "clockwise from the top";
}

TEST_F(Displays, ColourMissionCompletesAtSixColoursAndFailsAtAWinWithFewer) {
    catalogue({}, 1);
    auto& condition = world().makeWith<playtest::SwitchCondition>("Condition");
    game::LevelManager& m = manager({data(1, {&condition})});
    auto& ring = world().makeWith<game::ColorsVizualizer>("Ring");
    int completed = 0, failed = 0;
    ring.OnCompleted.addListener([&] { ++completed; });
    ring.OnFailed.addListener([&] { ++failed; });
    // An empty mission names no number of its own, so six colours are the goal. This ring has no
    // dot template and no anchor, which means counting must work without drawing.
    ring.Initialize({}, 1);
    m.achievedColors = {0, 1, 2, 3, 4, 5};
    world().step(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ring.recordedColors.size(), 6u);

    auto& second = world().makeWith<game::ColorsVizualizer>("Ring 2");
    second.OnFailed.addListener([&] { ++failed; });
    m.achievedColors = {0, 1};
    second.Initialize({}, 1);
    // Two colours are too few, but the level is still open, so ten frames must pass without a
    // failure.
    world().step(10);
    EXPECT_EQ(failed, 0);
    condition.met = true;
    world().stepSeconds(0.3f);
    // Both rings add to `failed`. A total of 1 therefore also shows that the first ring, already
    // completed, did not fail at the win.
    EXPECT_EQ(failed, 1);
}

TEST_F(Displays, ColourMissionCountsTowardsItsOwnNumber) {
    catalogue({}, 5);
    auto& condition = world().makeWith<playtest::SwitchCondition>("Condition");
    game::LevelManager& m = manager({data(5, {&condition})});
    game::levelAchievment mission;
    mission.MonitoringStoreKey = "Level5AchieveColorsCount";
    // The target is stored as text and the ring has to read it as a number; it replaces the usual
    // six.
    mission.requiredValue = "2";
    auto& ring = world().makeWith<game::ColorsVizualizer>("Ring");
    ring.VizualizationAnchor = &world().make("Anchor");
    ring.ColorIndicator = &dotTemplate();
    ring.TargetLabel = &world().makeWith<engine::Text>("Caption", &ring.gameObject());
    int completed = 0;
    ring.OnCompleted.addListener([&] { ++completed; });
    ring.Initialize(mission, 5);
    // The caption is right as soon as Initialize returns, before any frame has run.
    EXPECT_EQ(ring.TargetLabel->text, "0/2 colours");
    m.achievedColors = {3};
    world().step(5);
    EXPECT_EQ(ring.TargetLabel->text, "1/2 colours");
    EXPECT_EQ(ring.VizualizationAnchor->childCount(), 1u) << "the ring shows the colour seen";
    EXPECT_EQ(completed, 0);
    m.achievedColors = {3, 0};
    world().step(5);
    EXPECT_EQ(ring.TargetLabel->text, "2/2 colours");
    // The five frames stepped since the second colour also show that completion is reported once
    // and not on each frame.
    EXPECT_EQ(completed, 1) << "two colours complete a mission that asks for two";
}

TEST_F(Displays, TimerSucceedsWithinTheLimitAndFailsOnceTheClockPassesIt) {
    catalogue({}, 1);
    auto& condition = world().makeWith<playtest::SwitchCondition>("Condition");
    game::LevelManager& m = manager({data(1, {&condition})});
    game::levelAchievment mission;
    mission.monitoringData = game::dataType::float_;
    mission.requiredValue = "30";

    // Builds a clock with a face image and counts its events. The counters are captured by
    // reference, so they must stay alive for as long as the clock can raise an event.
    auto timer = [&](int& completed, int& failed) -> game::TimerVizualizer& {
        engine::GameObject& object = world().make("Clock");
        auto& t = object.AddComponent<game::TimerVizualizer>();
        t.ClockImg = &world().makeWith<engine::Image>("Face", &object);
        t.OnCompleted.addListener([&] { ++completed; });
        t.OnFailed.addListener([&] { ++failed; });
        return t;
    };
    int completed = 0, failed = 0;
    game::TimerVizualizer& a = timer(completed, failed);
    a.Initialize(mission, 1);
    EXPECT_EQ(a.secondsTarget, 30.0f);
    // The clock is stopped before its value is set; otherwise the frames needed for the win would
    // carry it from 29.9 past the limit of 30.
    m.StopTimer();
    m.elapsedTimeValue = 29.9f;
    condition.met = true;
    world().stepSeconds(0.3f);
    ASSERT_TRUE(game::GameData::Win);
    world().step(3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
    // The face shows the share of time left: 1 - 29.9 / 30 is about 0.003.
    EXPECT_FLOAT_EQ(a.ClockImg->fillAmount, 1.0f - 29.9f / 30.0f);

    // The second half needs a level that is not yet won. Catalogue, condition, manager and clock
    // are all made again, and the earlier references are not used after this call.
    restart();
    catalogue({}, 1);
    auto& late = world().makeWith<playtest::SwitchCondition>("Condition");
    game::LevelManager& n = manager({data(1, {&late})});
    int completed2 = 0, failed2 = 0;
    game::TimerVizualizer& b = timer(completed2, failed2);
    b.Initialize(mission, 1);
    // This time the clock keeps running. It starts at exactly 30.0, is still within the limit
    // three frames later, and has gone past it after another 0.2 seconds.
    n.elapsedTimeValue = 30.0f;
    world().step(3);
    EXPECT_EQ(failed2, 0) << "a win at the limit itself still counts";
    world().stepSeconds(0.2f);
    EXPECT_EQ(failed2, 1);
    // Past the limit the share of time left would be negative; the fill stops at 0.
    EXPECT_EQ(b.ClockImg->fillAmount, 0.0f);
    late.met = true;
    world().stepSeconds(0.5f);
    EXPECT_EQ(completed2, 0) << "a failed timer stays failed when the level is won after";
}

TEST_F(Displays, TheClockIsOneCalmColourAndSaysWhatItAsks) {
    catalogue({}, 1);
    auto& condition = world().makeWith<playtest::SwitchCondition>("Condition");
    manager({data(1, {&condition})});
    game::levelAchievment mission;
    mission.monitoringData = game::dataType::float_;
    mission.requiredValue = "42.5";
    // Whatever the run's random numbers, the clock takes its authored colour.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        // Each pass reseeds the generator and builds a new clock, so a colour drawn at random
        // would be very unlikely to be 3 for all four seeds.
        world()->random().setSeed(seed);
        auto& t = world().makeWith<game::TimerVizualizer>("Clock");
        auto& face = world().makeWith<game::ColoredObject>("Face", &t.gameObject());
        t.colorController = &face;
        t.ClockColor = 3;
        t.TargetLabel = &world().makeWith<engine::Text>("Label", &t.gameObject());
        // The colour and the label must be in place before this call, since both are checked with
        // no frame in between.
        t.Initialize(mission, 1);
        EXPECT_EQ(face.currentColor(), 3) << "seed " << seed;
        EXPECT_EQ(t.TargetLabel->text, "Win in 42.5 s");
    }
}

TEST_F(Displays, TimerWithAnUnreadableLimitStaysAway) {
    catalogue({}, 1);
    manager({data(1, {&world().makeWith<playtest::SwitchCondition>("Condition")})});
    auto& timer = world().makeWith<game::TimerVizualizer>("Clock");
    game::levelAchievment mission;
    mission.MonitoringStoreKey = "LevelTime1";
    mission.monitoringData = game::dataType::float_;
    // Text that is not a number leaves the target at 0 and makes the display switch off its own
    // object, so no clock with a meaningless limit is shown.
    mission.requiredValue = "soon";
    timer.Initialize(mission, 1);
    EXPECT_FALSE(timer.gameObject().activeSelf());
    EXPECT_EQ(timer.secondsTarget, 0.0f);
}

TEST_F(Displays, ColourRowShowsOneDotPerDigit) {
    engine::GameObject& parent = world().make("Row");
    auto& row = world().makeWith<game::ColorStatComponent>("Stat");
    row.ColorIndicator = &dotTemplate();
    row.ColorParent = &parent;
    // Each character is one colour number, so the leading 0 is a dot of its own.
    row.updateText("024");
    EXPECT_EQ(colorsUnder(parent), (std::vector<int16_t>{0, 2, 4}));
    row.updateText(std::string());
    // The dots are counted with childCount next, so the removed ones need this frame to disappear.
    world().step();
    EXPECT_EQ(parent.childCount(), 0u);
    // An integer is taken digit by digit as well: 35 means colours 3 and 5, not colour 35.
    row.updateText(35);
    EXPECT_EQ(colorsUnder(parent), (std::vector<int16_t>{3, 5}));

    // Two colours reached are two dots side by side, centred on the row, not one on the other.
    row.DotSpacing = 50.0f;
    row.updateText("024");
    // The row's own list is checked here because replaced dots may still be children of the
    // parent. It must hold the three new dots without the two from before.
    ASSERT_EQ(row.InstantiatedObjs.size(), 3u);
    // With three dots the middle one is at 0, so dot j sits at (j - 1) * 50.
    const float xs[] = {-50.0f, 0.0f, 50.0f};
    for (size_t j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(row.InstantiatedObjs[j]->transform().localPosition.x, xs[j]);
}

TEST_F(Displays, LevelStatsShowNameAndDifficultyBubbles) {
    game::LevelAndScene entry;
    entry.LevelIndex = 2;
    catalogue({entry}, 2);
    // The name table is filled while the object is detached, so it is complete when attaching
    // starts the component. Level 2 is the one level with a name.
    engine::GameObject& names = world()->createDetached("Names");
    auto& parse = names.AddComponent<game::ParseLevelToString>();
    parse.catalogue.clear();
    parse.LevelNames = {{2, "Two lights"}};
    world()->attach(names);

    auto& stats = world().makeWith<game::LevelStatsController>("Stats");
    stats.AffectedText = &world().makeWith<engine::Text>("Name");
    for (int i = 0; i < 3; ++i) stats.DifficultyBubbles.emplace_back(&world().makeWith<engine::Image>("Bubble"));
    stats.DifficultyColors = {engine::Color{0, 1, 0, 1}, engine::Color{1, 1, 0, 1}, engine::Color{1, 0, 0, 1}};
    stats.DefaulColor = engine::Color{0.2f, 0.2f, 0.2f, 1};
    // Compares colours exactly, so a bubble in the default colour, or in that of another grade,
    // counts as unlit.
    auto litWith = [&](engine::Color c) {
        std::vector<bool> lit;
        for (const auto& bubble : stats.DifficultyBubbles) lit.push_back(bubble->color == c);
        return lit;
    };

    stats.updateText("2");
    EXPECT_EQ(stats.AffectedText->text, "Two lights");
    // Grade g lights g + 1 bubbles, all in colour g: grade 0 gives one in the first colour, grade
    // 1 gives two in the second.
    EXPECT_EQ(litWith(stats.DifficultyColors[0]), (std::vector<bool>{true, false, false})) << "grade 0 lights one bubble";
    // The grade is changed in the live catalogue, so the panel has to look it up again at each
    // update.
    game::SceneContainer::instance->LevelNames[0].levelDifficulty = 1;
    stats.updateText(2);
    EXPECT_EQ(litWith(stats.DifficultyColors[1]), (std::vector<bool>{true, true, false}));
    // Grade 9 is treated as 2, the last in the row; used as it is, it would index past the three
    // colours.
    game::SceneContainer::instance->LevelNames[0].levelDifficulty = 9;
    stats.updateText(2);
    EXPECT_EQ(litWith(stats.DifficultyColors[2]), (std::vector<bool>{true, true, true})) << "a grade past the row stays in it";
    // Level 5 is in neither the catalogue nor the name table. It gets a placeholder name and the
    // look of grade 0, and the two extra bubbles lit by the previous call must go out.
    stats.updateText(5);
    EXPECT_EQ(stats.AffectedText->text, "???");
    EXPECT_EQ(litWith(stats.DifficultyColors[0]), (std::vector<bool>{true, false, false}));
}

TEST_F(Displays, LevelStartCreatesADisplayPerOpenMissionWithOne) {
    engine::GameObject& clock = world()->createDetached("ClockTemplate");
    auto& templ = clock.AddComponent<game::TimerVizualizer>();
    game::LevelAndScene entry;
    entry.LevelIndex = 1;
    for (const char* required : {"30", "40", "50"}) {
        game::levelAchievment task;
        task.MonitoringStoreKey = "LevelTime1";
        task.monitoringData = game::dataType::float_;
        task.comparingType = game::comparisonType::LessEqual;
        task.requiredValue = required;
        task.RealtimeTask = &templ;
        entry.levelTasks.push_back(task);
    }
    entry.levelTasks.back().RealtimeTask = nullptr;
    // The saved time is 35 and the comparison is LessEqual: 35 <= 30 is false, so that mission is
    // open, while 35 <= 40 is true and that one is done. The value has to be stored before the
    // manager starts.
    store().setFloat("LevelTime1", 35.0f);
    catalogue({entry}, 1);
    engine::GameObject& parent = world().make("Tasks");
    // The manager is put together by hand because its levels and the parent for the displays must
    // be set before it is attached; the displays are expected right after that, without a step.
    engine::GameObject& holder = world()->createDetached("LevelManager");
    auto& m = holder.AddComponent<game::LevelManager>();
    m.levels = {data(1, {&world().makeWith<playtest::SwitchCondition>("Condition")})};
    m.RealtimeTasksParent = &parent;
    world()->attach(holder);
    ASSERT_EQ(parent.childCount(), 1u) << "the 30 s mission is open; the 40 s one is done; the third has no display";
    // The target is read from the copy under the parent, which shows that the copy was given its
    // own mission's limit.
    EXPECT_EQ(parent.child(0)->GetComponent<game::TimerVizualizer>()->secondsTarget, 30.0f);
}

// The clock counts tenths for a whole play: the time the end screen shows to one decimal is the
// time the saved mission and the live clock judge, also at the limit itself.
TEST_F(Displays, AWinOnTheLastTenthOfTheLimitSucceedsEverywhere) {
    game::levelAchievment mission;
    mission.MonitoringStoreKey = "LevelTime1";
    mission.monitoringData = game::dataType::float_;
    mission.comparingType = game::comparisonType::LessEqual;
    // A limit of 15 with LessEqual makes 15.0 the last winning time and 15.1 the first losing one.
    mission.requiredValue = "15";
    game::LevelAndScene level;
    level.LevelIndex = 1;
    level.levelTasks = {mission};
    game::SceneContainer& c = catalogue({level}, 1);
    auto& condition = world().makeWith<playtest::SwitchCondition>("Condition");
    game::LevelManager& m = manager({data(1, {&condition})});
    engine::GameObject& clock = world().make("Clock");
    auto& timer = clock.AddComponent<game::TimerVizualizer>();
    int completed = 0, failed = 0;
    timer.OnCompleted.addListener([&] { ++completed; });
    timer.OnFailed.addListener([&] { ++failed; });
    timer.Initialize(mission, 1);
    // 14.85 lies midway between two tenths, so the loop ends at 14.9 whichever way the float is
    // rounded. The cap of 2000 frames turns a clock that never moves into a failed test instead of
    // an endless one.
    for (int i = 0; i < 2000 && m.elapsedTimeValue < 14.85f; ++i) world().step();
    condition.met = true;  // the next pass brings the clock to 15.0 and wins
    world().stepSeconds(0.3f);
    ASSERT_TRUE(game::GameData::Win);
    // Compared without a tolerance. Adding 0.1f over and over would gather rounding errors,
    // whereas a count of tenths turned into seconds does not.
    EXPECT_EQ(m.elapsedTimeValue, 15.0f) << "150 tenths are 15 exactly";
    // From here the same time is judged three ways: the stored value, the catalogue's view of the
    // mission, and the live clock's events. They must agree at the limit itself.
    EXPECT_EQ(store().getFloat("LevelTime1"), 15.0f);
    EXPECT_TRUE(c.isAchievmentCompleted(mission));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
}

}  // namespace
