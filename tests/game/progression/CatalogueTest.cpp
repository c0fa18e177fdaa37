// The level catalogue: tokens, opening rules, creation and hand-over, loading by number, and the
// first-start defaults.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/object/SceneSource.h"
#include "engine/object/World.h"
#include "engine/store/Store.h"
#include "game/progression/ParseLevelToString.h"
#include "game/progression/SceneContainer.h"
#include "game/progression/SceneLoader.h"
#include "game/progression/StoreDefaultsHandler.h"
#include "tests/support/TestWorld.h"

namespace {

using game::comparisonType;
using game::dataType;
using game::LevelAndScene;
using game::levelAchievment;
using game::SceneContainer;

// Value type and comparison stay at levelAchievment's defaults, so a change to those defaults
// changes what these tests ask.
levelAchievment atLeast(std::string key, std::string value) {
    levelAchievment c;
    c.MonitoringStoreKey = std::move(key);
    c.requiredValue = std::move(value);
    return c;
}

// With the default of 0 tokens, the token count does not hold the level back.
LevelAndScene level(int index, std::string scene, int tokens = 0) {
    LevelAndScene l;
    l.LevelIndex = index;
    l.SceneName = std::move(scene);
    l.TokensTreshold = tokens;
    return l;
}

// Records the scenes asked for and builds nothing.
class RecordingSource final : public engine::SceneSource {
public:
    struct Empty final : engine::PreparedScene {
        void instantiate(engine::World&) override {}
    };
    // Keeps a reference to the caller's list, because the world takes over the source itself and
    // the test still has to read the names.
    explicit RecordingSource(std::vector<std::string>& names) : names_(names) {}
    std::unique_ptr<engine::PreparedScene> prepare(const std::string& sceneName, std::string&) override {
        names_.push_back(sceneName);
        return std::make_unique<Empty>();
    }

private:
    std::vector<std::string>& names_;
};

class Catalogue : public ::testing::Test {
protected:
    // The object is created detached so that the fields are filled before attach brings the
    // component to life. Values that creation reads, such as "Level", must already be in the store
    // when this is called.
    SceneContainer& make(std::vector<LevelAndScene> levels) {
        engine::GameObject& holder = w->createDetached("Boot");
        auto& catalogue = holder.AddComponent<SceneContainer>();
        // Emptied so that creation works from the list given here, even when that list is empty.
        catalogue.catalogue.clear();
        catalogue.LevelNames = std::move(levels);
        w->attach(holder);
        return catalogue;
    }
    engine::Store& store() { return w->service<engine::Store>(); }

    testsupport::TestWorld w;
};

// NoHint1 and NoHint9 are met and Attempts1 is not yet saved, which makes 1 + 1 = 2 tokens, the
// secret level's mission included. Level 2 asks for 3.
TEST_F(Catalogue, TokensCountCompletedMissionsOfEveryLevelAndGateOpening) {
    LevelAndScene one = level(1, "A");
    one.levelTasks = {atLeast("NoHint1", "1"), atLeast("Attempts1", "5")};
    LevelAndScene secret = level(-1, "S");
    secret.levelTasks = {atLeast("NoHint9", "1")};
    LevelAndScene gated = level(2, "B", 3);
    store().setInt("Level", 4);
    store().setInt("NoHint1", 1);
    store().setInt("NoHint9", 1);
    SceneContainer& catalogue = make({one, secret, gated});

    EXPECT_EQ(catalogue.GetTotalCompletedAchievmentsCount(), 2);
    EXPECT_EQ(catalogue.LastTimeTokensCount, 2);
    EXPECT_FALSE(catalogue.IsAccessible(2)) << "two tokens of three, although \"Level\" is past it";
    // The third token arrives after the catalogue was made, so IsAccessible has to count afresh
    // and not rely on the total of 2 seen before.
    store().setInt("Attempts1", 5);
    EXPECT_TRUE(catalogue.IsAccessible(2));
    EXPECT_TRUE(catalogue.IsAccessible(-1)) << "a secret level needs no \"Level\"";
    EXPECT_FALSE(catalogue.IsAccessible(7)) << "no entry";
}

// The saved "Level" of 2 already reaches this level, so only the second condition keeps it shut
// until Attempts1 is saved.
TEST_F(Catalogue, RequiredConditionsMustAllHold) {
    LevelAndScene two = level(2, "B");
    two.requiredAchievments = {atLeast("NoHint1", "1"), atLeast("Attempts1", "2")};
    store().setInt("Level", 2);
    store().setInt("NoHint1", 1);
    SceneContainer& catalogue = make({level(1, "A"), two});
    EXPECT_FALSE(catalogue.IsAccessible(2));
    store().setInt("Attempts1", 2);
    EXPECT_TRUE(catalogue.IsAccessible(2));
}

TEST_F(Catalogue, FirstTimeAccessibleOnceAfterTheLevelOpens) {
    store().setInt("Level", 4);
    SceneContainer& catalogue = make({level(5, "E")});
    EXPECT_FALSE(catalogue.IsFirstTimeAccessible(5));
    // Asking about a closed level must leave no trace, or the real first opening would later go
    // unreported.
    EXPECT_FALSE(store().hasKey("Accessible5"));
    store().setInt("Level", 5);
    EXPECT_TRUE(catalogue.IsFirstTimeAccessible(5));
    EXPECT_FALSE(catalogue.IsFirstTimeAccessible(5));
    EXPECT_TRUE(catalogue.IsAccessible(5));
    // The saved 1 is what turns the second question into a no; IsAccessible does not depend on it
    // being absent.
    EXPECT_EQ(store().getInt("Accessible5"), 1);
}

TEST_F(Catalogue, LookupsForNumbersWithoutEntry) {
    LevelAndScene three = level(3, "C");
    three.levelDifficulty = 2;
    SceneContainer& catalogue = make({three});
    EXPECT_EQ(catalogue.getCurrentDifficulty(3), 2);
    EXPECT_EQ(catalogue.getCurrentDifficulty(4), 0);
    ASSERT_NE(catalogue.getSceneData(3), nullptr);
    EXPECT_EQ(catalogue.getSceneData(3)->SceneName, "C");
    EXPECT_EQ(catalogue.getSceneData(4), nullptr);

    engine::GameObject& names = w->createDetached("Names");
    auto& parse = names.AddComponent<game::ParseLevelToString>();
    parse.catalogue.clear();
    // Two names for level 3: the first one listed wins.
    parse.LevelNames = {{3, "Third light"}, {3, "Shadowed"}};
    w->attach(names);
    EXPECT_EQ(parse.Parse(3), "Third light");
    EXPECT_EQ(parse.Parse(8), "???");
}

TEST_F(Catalogue, CreationTakesTheSavedLevelKeepsItselfAndDropsLaterCopies) {
    store().setInt("Level", 6);
    SceneContainer& first = make({});
    EXPECT_EQ(first.currentLevelIndex, 6);
    EXPECT_EQ(SceneContainer::instance, &first);
    EXPECT_TRUE(first.gameObject().keptAcrossScenes());

    engine::GameObject& later = w->createDetached("Boot (2)");
    later.AddComponent<SceneContainer>().catalogue.clear();
    w->attach(later);
    // The copy is looked up only after a full step, which leaves the world time to finish removing
    // it.
    w.step();
    EXPECT_EQ(SceneContainer::instance, &first);
    EXPECT_EQ(w->find("Boot (2)"), nullptr);
}

TEST_F(Catalogue, LoadingByNumberSetsTheLevelAndLoadsItsScene) {
    std::vector<std::string> loaded;
    w->setSceneSource(std::make_unique<RecordingSource>(loaded));
    SceneContainer& catalogue = make({level(1, "Level_01"), level(2, "Level_02")});
    int ranOut = 0;
    catalogue.OnRunOutOfLevels.addListener([&] { ++ranOut; });
    w.makeWith<game::SceneLoader>("Loader");

    // Level 9 has no entry, so the listener hears of it once and no scene is requested, even after
    // three steps.
    catalogue.LoadLevel(9);
    w.step(3);
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(ranOut, 1);

    catalogue.LoadLevel(2, 0.2f);
    // The level number changes at once, while the scene waits for the delay: nothing at 0.15 s,
    // loaded by 0.25 s.
    EXPECT_EQ(catalogue.currentLevelIndex, 2);
    w.stepSeconds(0.15f);
    EXPECT_TRUE(loaded.empty());
    w.stepSeconds(0.1f);
    EXPECT_EQ(loaded, std::vector<std::string>{"Level_02"});
}

TEST(StoreDefaults, WrittenOnFirstStartOnlyWhereAbsent) {
    testsupport::TestWorld w;
    engine::Store& store = w->service<engine::Store>();
    // Saved before the handler exists, because the defaults are written as it starts; the 40 has
    // to survive.
    store.setInt("Audio", 40);
    w.makeWith<game::StoreDefaultsHandler>("Boot");
    EXPECT_EQ(store.getInt("Level"), 1);
    EXPECT_EQ(store.getInt("Graphics"), 1);
    EXPECT_EQ(store.getInt("Audio"), 40);
    EXPECT_EQ(store.getInt("Music"), 100);
    EXPECT_EQ(store.getInt("Hints"), 1);
    // For these two only their presence is checked, while FirstAdShowed must stay absent on a
    // first start.
    EXPECT_TRUE(store.hasKey("Tutorial"));
    EXPECT_TRUE(store.hasKey("FPSProfiler"));
    EXPECT_FALSE(store.hasKey("FirstAdShowed"));
}

}  // namespace
