// The end screen: the time counting up to the level time, the colours appearing one by one, the
// next level's number only when it is new, and the mission tokens lighting in turn.
#include <iterator>
#include <string>
#include <vector>

#include "engine/anim/TransitionPlayer.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/play/endscreen/EndScreen.h"
#include "game/progression/IStatController.h"
#include "game/play/endscreen/MissionTokenLabel.h"
#include "game/presentation/transitions/DoubleSideDelayTransition.h"
#include "tests/game/play/PlayFixture.h"

namespace playtest {

// Keeps every text it is given.
class RecordingStat : public engine::Component, public game::IStatController {
    HL_OBJECT(RecordingStat)
public:
    std::vector<std::string> texts;
    void updateText(const std::string& txt) override { texts.push_back(txt); }
    // The number overload marks its text with "#", so an expectation can tell which overload was
    // called: updateText(3) is kept as "#3", updateText("3") as "3".
    void updateText(int txt) override { texts.push_back("#" + std::to_string(txt)); }
};

HL_REGISTER_OBJECT(RecordingStat, engine::Component) { type.implements("IStatController"); }

}  // namespace playtest

namespace {

using playtest::RecordingStat;

// Puts an end screen into a world whose level 3 has one switchable win condition. Tests call Show,
// or let a win do it, and then read the children left under the stats and tokens parents, not the
// templates they were made from.
class EndScreenTest : public playtest::Level {
protected:
    void SetUp() override {
        Level::SetUp();
        catalogue({}, 3);
        condition = &world().makeWith<playtest::SwitchCondition>("Condition");
        levelManager = &manager({data(3, {condition})});
        engine::GameObject& screenObject = world().make("EndScreen");
        screen = &screenObject.AddComponent<game::EndScreen>();
        stats = &world().make("Stats", &screenObject);
        tokens = &world().make("Tokens", &screenObject);
        screen->statsTransform = stats;
        screen->MissionMiniaturesParent = tokens;
        screen->LevelStats = &panelTemplate("LevelPanel");
        screen->TimeStats = &panelTemplate("TimePanel");
        screen->ColorsStats = &panelTemplate("ColorsPanel");
        // Unlike the three panels, this object is handed to the screen as a live child and is
        // reused by every Show, so its texts pile up until a test clears them.
        next = &world().makeWith<RecordingStat>("Next", &screenObject);
        screen->nextLevelVizualizer = next;
        world().step();
    }

    // Gives the template a recorder, so that a panel made from it can report the texts it
    // received.
    engine::GameObject& panelTemplate(const char* name) {
        engine::GameObject& panel = world()->createDetached(name);
        panel.AddComponent<RecordingStat>();
        return panel;
    }
    // Children follow the order level, time, colours, so index 1 is the time panel. The result is
    // dereferenced unchecked: Show must have filled the stats parent first.
    RecordingStat& panel(size_t index) { return *stats->child(index)->GetComponent<RecordingStat>(); }

    // A token whose transitions run long enough to be seen playing.
    engine::GameObject& tokenTemplate() {
        engine::GameObject& token = world()->createDetached("Token");
        auto& transition = token.AddComponent<game::DoubleSideDelayTransition>();
        auto player = [&](const char* childName) {
            engine::GameObject& child = world()->createDetached(childName);
            auto& p = child.AddComponent<engine::TransitionPlayer>();
            p.steps.push_back({});
            p.steps.back().property = engine::TransitionProperty::Scale;
            // Five seconds outlasts the roughly one second the token test runs, so a player that
            // has started still reports isPlaying at the last check.
            p.steps.back().duration = 5.0f;
            child.setParent(&token, false);
            return &p;
        };
        // Assigns a transition field by its registered name through reflection. The name must
        // exist and the field must be a Ref to a TransitionPlayer, because neither the lookup nor
        // the cast is checked here.
        auto set = [&](const char* field, engine::TransitionPlayer* p) {
            const engine::FieldInfo* info = transition.type().findField(field);
            *static_cast<engine::Ref<engine::TransitionPlayer>*>(info->address(&transition)) = p;
        };
        set("StartTransition", player("Forward"));
        set("ReverseTransition", player("Backward"));
        return token;
    }

    playtest::SwitchCondition* condition = nullptr;
    game::LevelManager* levelManager = nullptr;
    game::EndScreen* screen = nullptr;
    engine::GameObject* stats = nullptr;
    engine::GameObject* tokens = nullptr;
    RecordingStat* next = nullptr;
};

// Steps frame by frame and checks the whole list of texts, so a skipped, repeated or late update
// changes the size as well as the values.
TEST_F(EndScreenTest, TimeCountsUpOverTwoSecondsAndEndsOnTheLevelTime) {
    levelManager->elapsedTimeValue = 12.3f;
    game::GameData::Win = true;
    screen->Show(3, {});
    ASSERT_EQ(stats->childCount(), 3u);
    EXPECT_EQ(panel(0).texts, std::vector<std::string>{"#3"});
    // Two seconds take 120 frames of a sixtieth; the ten spare frames prove that nothing more is
    // written once the final time is up.
    world().step(130);
    const std::vector<std::string>& shown = panel(1).texts;
    ASSERT_EQ(shown.size(), 1u + 119u + 1u) << "\"0\", the count over two seconds of frames, then the exact time";
    EXPECT_EQ(shown[0], "0");
    // Each frame adds 12.3 / 120 = 0.1025, shown with one decimal: 0.1 after one frame, 0.2 after
    // two, and 6.15 shown as 6.2 after sixty.
    EXPECT_EQ(shown[1], "0.1");
    EXPECT_EQ(shown[2], "0.2");
    EXPECT_EQ(shown[60], "6.2") << "half the time after half the count";
    EXPECT_EQ(shown.back(), "12.3");
}

// A slow frame rate shows fewer steps of the count, never a smaller time: the count is on the
// clock, so after a second it is half way and after two it shows the level time.
TEST_F(EndScreenTest, TheCountKeepsToTheClockAtAnyFrameRate) {
    for (const int fps : {60, 24, 8}) {
        SCOPED_TRACE(fps);
        levelManager->elapsedTimeValue = 15.8f;
        game::GameData::Win = true;
        world().step(1, 1.0f / 60.0f);  // the frame rate drops just as the screen shows
        screen->Show(3, {});
        const float dt = 1.0f / static_cast<float>(fps);
        world().step(fps, dt);
        // Half of 15.8 is 7.9. One frame moves the count by 7.9 / fps, so the tolerance is two
        // frames' worth plus a tenth for rounding: about 0.36 at 60 frames a second and 2.08 at 8.
        EXPECT_NEAR(std::stof(panel(1).texts.back()), 7.9f, 0.1f + 15.8f / static_cast<float>(fps));
        // The extra frame carries the clock past two seconds even if the summed frame times fall
        // slightly short, so the exact time must be up by then.
        world().step(fps + 1, dt);
        EXPECT_EQ(panel(1).texts.back(), "15.8");
    }
}

// Four colours share one second, so one is added every quarter of a second, and each update sends
// the whole string so far rather than the new digit alone.
TEST_F(EndScreenTest, ColoursAppearOneByOneOverASecond) {
    levelManager->achievedColors = {4, 0, 2, 5};
    game::GameData::Win = true;
    screen->Show(3, {});
    const std::vector<std::string>& shown = panel(2).texts;
    EXPECT_EQ(shown, std::vector<std::string>{""});
    // Just past the first quarter second: one colour is up, the second is not due before 0.5.
    world().stepSeconds(0.26f);
    EXPECT_EQ(shown.back(), "4");
    world().stepSeconds(0.8f);
    EXPECT_EQ(shown, (std::vector<std::string>{"", "4", "40", "402", "4025"}));

    // With no colours achieved the panel receives its opening empty text and no further update.
    levelManager->achievedColors.clear();
    screen->Show(3, {});
    world().stepSeconds(1.0f);
    ASSERT_EQ(stats->childCount(), 3u) << "the panels of the earlier showing are gone";
    // The panel is looked up again because the second Show replaced it; the reference taken above
    // belonged to the earlier panel and must not be read here.
    EXPECT_EQ(panel(2).texts, std::vector<std::string>{""});
}

// Each row gives the level just played and the stored "Level". The number is shown when level + 1
// is not below the stored value: 3 + 1 = 4 against 7 is hidden, while 7 + 1 = 8 against 8 counts
// as new.
TEST_F(EndScreenTest, NextLevelNumberOnlyWhenItIsNew) {
    const struct {
        int level, progress;
        bool shown;
    } cases[] = {{3, 7, false}, {7, 8, true}, {6, 7, true}, {1, 0, true}};
    for (const auto& c : cases) {
        store().setInt("Level", c.progress);
        // Drops the previous row's text, so the exact comparison below sees this row's call alone.
        next->texts.clear();
        screen->Show(c.level, {});
        EXPECT_EQ(next->gameObject().activeSelf(), c.shown) << c.level << " with Level " << c.progress;
        if (c.shown) {
            EXPECT_EQ(next->texts, std::vector<std::string>{"#" + std::to_string(c.level + 1)});
        }
    }
}

// Three tasks, the first not achieved. Tokens stand in task order, so token 0 is the open one and
// tokens 1 and 2 are the completed ones.
TEST_F(EndScreenTest, CompletedMissionTokensLightInTurn) {
    screen->MissionMiniature = &tokenTemplate();
    game::LevelAndScene scene;
    for (const char* key : {"Open", "DoneA", "DoneB"}) {
        game::levelAchievment task;
        task.MonitoringStoreKey = key;
        // The required value is text while the store holds the integer 1; the two must still match
        // for the task to count as done.
        task.requiredValue = "1";
        scene.levelTasks.push_back(task);
    }
    store().setInt("DoneA", 1);
    store().setInt("DoneB", 1);
    screen->Show(3, scene);
    ASSERT_EQ(tokens->childCount(), 3u);
    auto playing = [&](size_t token, const char* player) {
        return tokens->child(token)->find(player)->GetComponent<engine::TransitionPlayer>()->isPlaying();
    };
    // Two frames in, the open token already plays its reverse transition, while the first
    // completed one is still waiting. The next checks come at about 0.53 and 1.03 seconds, with
    // one more token lit at each.
    world().step(2);
    EXPECT_TRUE(playing(0, "Backward"));
    EXPECT_FALSE(playing(1, "Forward"));
    world().stepSeconds(0.5f);
    EXPECT_TRUE(playing(1, "Forward"));
    EXPECT_FALSE(playing(2, "Forward"));
    world().stepSeconds(0.5f);
    EXPECT_TRUE(playing(2, "Forward"));
    // A token plays one side only: a completed one does not run the reverse transition and an open
    // one does not run the forward one.
    EXPECT_FALSE(playing(1, "Backward"));
    EXPECT_FALSE(playing(0, "Forward"));
}

// The caption depends on the task's store key, with the required value filled in where the wording
// has a number. Each token is read through its own children, so four different captions also prove
// that the copies do not share one label.
TEST_F(EndScreenTest, MissionTokensSayWhatTheyWereFor) {
    engine::GameObject& token = tokenTemplate();
    auto& label = token.AddComponent<game::MissionTokenLabel>();
    engine::GameObject& icon = world()->createDetached("Icon");
    label.Icon = &icon.AddComponent<engine::Image>();
    icon.setParent(&token, false);
    engine::GameObject& caption = world()->createDetached("Caption");
    label.Caption = &caption.AddComponent<engine::Text>();
    // A recognisable text, so the row with an unknown key can show that the caption was left as it
    // was.
    caption.GetComponent<engine::Text>()->text = "authored";
    caption.setParent(&token, false);
    screen->MissionMiniature = &token;
    // The map's icon of a time mission, whose "Symbol" image the token borrows.
    engine::GameObject& mapIcon = world()->createDetached("MissionTime");
    engine::GameObject& symbol = world()->createDetached("Symbol");
    symbol.AddComponent<engine::Image>().sprite = "ArcRotate";
    symbol.setParent(&mapIcon, false);

    const struct {
        const char* key;
        const char* value;
        const char* text;
    } cases[] = {{"LevelTime3", "40", "In 40 s"}, {"Level3AchieveColorsCount", "6", "6 colours"}, {"NoHint3", "1", "No hint"},
                 {"SomethingElse", "2", "authored"}};
    game::LevelAndScene scene;
    for (const auto& c : cases) {
        game::levelAchievment task;
        task.MonitoringStoreKey = c.key;
        task.requiredValue = c.value;
        // One task alone gets a map icon, which leaves the others to show the case without a
        // symbol.
        if (std::string(c.key) == "LevelTime3") task.AchievmentPrefab = &mapIcon;
        scene.levelTasks.push_back(task);
    }
    screen->Show(3, scene);
    ASSERT_EQ(tokens->childCount(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(tokens->child(i)->find("Caption")->GetComponent<engine::Text>()->text, cases[i].text) << cases[i].key;
    EXPECT_EQ(tokens->child(0)->find("Icon")->GetComponent<engine::Image>()->sprite, "ArcRotate");
    EXPECT_EQ(tokens->child(1)->find("Icon")->GetComponent<engine::Image>()->sprite, "") << "no map icon, none borrowed";
}

// Show is not called here: the met condition has to lead to the win, and the win to the screen.
TEST_F(EndScreenTest, TheWinShowsTheScreenAfterTwoPointSevenSeconds) {
    condition->met = true;
    // Waits frame by frame for the win, at most 30 frames, so the delay below is measured from the
    // frame in which Win was seen.
    for (int i = 0; i < 30 && !game::GameData::Win; ++i) world().step();
    ASSERT_TRUE(game::GameData::Win);
    // The checks at 2.65 and 2.75 seconds enclose the delay within a twentieth of a second on
    // either side.
    world().stepSeconds(2.65f);
    EXPECT_EQ(stats->childCount(), 0u);
    world().stepSeconds(0.1f);
    EXPECT_EQ(stats->childCount(), 3u);
}

}  // namespace
