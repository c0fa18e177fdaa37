// The map's scrolling and layout: the drag's smoothed, decaying speed, the handle's limits, and
// where stamps, pathways and secret stamps land for a given catalogue and save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "engine/object/World.h"
#include "engine/store/Store.h"
#include "game/progression/DragScroll.h"
#include "game/progression/LevelStamp.h"
#include "game/progression/MenuDecoration.h"
#include "game/progression/MenuManager.h"
#include "game/progression/MoveWithDirection.h"
#include "game/progression/SceneContainer.h"
#include "tests/support/TestWorld.h"

namespace {

using game::DragScroll;

// With acceleration, a step moves the speed halfway to the drag of 10 and then takes off 0.1: 0
// becomes 5 - 0.1 = 4.9, then 7.45 - 0.1 = 7.35, then 8.675 - 0.1 = 8.575. The leading 0 is the
// ignored first frame. Without acceleration the speed stays at 0 throughout.
TEST(DragScroll, SmoothsTheDragIgnoresTheFirstFrameAndDecaysOnlyWithAcceleration) {
    const engine::Vec2 inside{0.5f, 0.5f};
    const struct {
        bool acceleration;
        std::vector<float> speeds;
    } cases[] = {
        {true, {0.0f, 4.9f, 7.35f, 8.575f, 9.1875f}},
        {false, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.acceleration ? "with acceleration" : "without");
        // A new object for each case, because the speed and the pressed state carry over from step
        // to step.
        DragScroll drag;
        drag.acceleration = c.acceleration;
        drag.speedPercent = 0.5f;
        drag.accelerationCoef = 0.1f;
        for (float expected : c.speeds) {
            drag.step(true, inside, {0.0f, 10.0f});
            EXPECT_NEAR(drag.direction(), expected, 1e-4f);
        }
    }
    // A press that slides in from outside the region does not move the map on its first frame
    // inside it.
    DragScroll drag;
    // Raises the lower edge of the region to 0.2, so the press at height 0.1 starts outside it.
    drag.rightBottomLimits = {1.0f, 0.2f};
    drag.step(true, {0.5f, 0.1f}, {0.0f, 10.0f});
    drag.step(true, inside, {0.0f, 10.0f});
    EXPECT_EQ(drag.direction(), 0.0f);
    // Released, the speed glides down to nothing.
    drag.step(true, inside, {0.0f, 10.0f});
    for (int i = 0; i < 100; ++i) drag.step(false, inside, {});
    // Compared exactly: the decay has to stop on zero and not swing around it.
    EXPECT_EQ(drag.direction(), 0.0f);
    // Weights authored out of range still give a speed that settles.
    DragScroll wild;
    // Used as it stands, a weight of 5 would throw the speed from 0 to 50 and then to -150,
    // further out each step. The bound of 10 checked below is the drag itself.
    wild.speedPercent = 5.0f;
    wild.accelerationCoef = -1.0f;
    for (int i = 0; i < 50; ++i) wild.step(true, inside, {0.0f, 10.0f});
    EXPECT_LE(std::fabs(wild.direction()), 10.0f);
}

TEST(DragScroll, AWheelTurnedOverTheRegionGlidesLikeAFlickAndOutsideItDoesNothing) {
    DragScroll drag;
    drag.rightBottomLimits = {1.0f, 0.2f};
    drag.accelerationCoef = 0.4f;
    // Away from the user is towards the top of the map: the way a finger dragging down moves it.
    drag.wheel({0.5f, 0.5f}, 1.0f, 1000.0f);
    // The third argument of wheel scales the glide, so one notch is worth kWheelFlick times 1000.
    EXPECT_FLOAT_EQ(drag.direction(), -DragScroll::kWheelFlick * 1000.0f);
    drag.wheel({0.5f, 0.5f}, -2.0f, 1000.0f);
    // Turns add to the speed already there: one notch up and two down leave one down.
    EXPECT_FLOAT_EQ(drag.direction(), DragScroll::kWheelFlick * 1000.0f);
    // A fast spin glides at a few notches' speed, not at the sum of every notch.
    drag.wheel({0.5f, 0.5f}, 20.0f, 1000.0f);
    // 1 - 20 would be 19 notches up; the total is cut to kWheelMaxNotches.
    EXPECT_FLOAT_EQ(drag.direction(), -DragScroll::kWheelMaxNotches * DragScroll::kWheelFlick * 1000.0f);
    for (int i = 0; i < 100; ++i) drag.step(false, {0.5f, 0.5f}, {});
    EXPECT_EQ(drag.direction(), 0.0f) << "the glide settles";
    // Over the play panel below the region, or with a broken reading, the map stays.
    drag.wheel({0.5f, 0.1f}, 3.0f, 1000.0f);
    // The position is inside the region, so only the reading that is not a number can be the
    // reason for ignoring it. The speed was 0 before, so an accepted turn would show.
    drag.wheel({0.5f, 0.5f}, std::nanf(""), 1000.0f);
    EXPECT_EQ(drag.direction(), 0.0f);
}

// A full step would be 10 * 100 * 0.02 = 20 and end at 1010. Only 10 are left to the limit, so the
// direction is cut to 5, which gives 5 * 100 * 0.02 = 10.
TEST(MoveWithDirection, AStepThatWouldCrossALimitEndsOnIt) {
    testsupport::TestWorld w;
    auto& move = w.makeWith<game::MoveWithDirection>("handle");
    move.rightLimit = 1000.0f;
    move.leftLimit = -1000.0f;
    move.speed = 100.0f;
    move.transform().localPosition.y = 990.0f;
    move.step(10.0f, 0.02f);
    EXPECT_FLOAT_EQ(move.myMoveDirection, 5.0f);
    EXPECT_FLOAT_EQ(move.transform().localPosition.y, 1000.0f);
}

// A mission that counts as completed once the store holds 1 under the key.
game::levelAchievment done(const std::string& key) {
    game::levelAchievment a;
    a.MonitoringStoreKey = key;
    a.requiredValue = "1";
    return a;
}

class MapLayout : public ::testing::Test {
protected:
    // Builds the map of regular levels 1..5 (and `before`, listed ahead of them) with "Level" 3.
    void build(std::vector<game::LevelAndScene> before, std::vector<game::MenuDec> decorations = {}) {
        for (int n = 1; n <= 5; ++n) {
            game::LevelAndScene level;
            level.LevelIndex = n;
            before.push_back(level);
        }
        buildMap(std::move(before), 3, std::move(decorations));
    }
    // Builds the map of `entries`, in their order, for a store at "Level" `progress`.
    void buildMap(std::vector<game::LevelAndScene> entries, int progress, std::vector<game::MenuDec> decorations = {}) {
        w->service<engine::Store>().setInt("Level", progress);
        engine::GameObject& boot = w->createDetached("Boot");
        auto& catalogue = boot.AddComponent<game::SceneContainer>();
        catalogue.catalogue.clear();
        catalogue.LevelNames = std::move(entries);
        w->attach(boot);
        engine::GameObject& stamp = w->createDetached("StampTemplate");
        stamp.AddComponent<game::LevelStamp>();
        engine::GameObject& path = w->createDetached("Path");
        engine::GameObject& longPath = w->createDetached("LongPath");
        engine::GameObject& end = w->createDetached("End");
        engine::GameObject& map = w->createDetached("Map");
        parent = &w.make("Stamps");
        auto& menu = map.AddComponent<game::MenuManager>();
        menu.LevelStampsParent = engine::Ref<engine::GameObject>(parent);
        menu.LevelStampPrefab = menu.SecretLevelStampPrefab = engine::Ref<engine::GameObject>(&stamp);
        menu.PathWayPrefab = engine::Ref<engine::GameObject>(&path);
        menu.LongPathWayPrefab = engine::Ref<engine::GameObject>(&longPath);
        menu.EndStampPrefab = engine::Ref<engine::GameObject>(&end);
        menu.decorations = std::move(decorations);
        w->attach(map);
        w.step(1);
        manager = &menu;
    }
    float height(const std::string& name) {
        engine::GameObject* o = parent->find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->transform().localPosition.y : -1.0f;
    }

    testsupport::TestWorld w;
    engine::GameObject* parent = nullptr;
    game::MenuManager* manager = nullptr;
};

TEST_F(MapLayout, RegularLevelsSitOneRowApartWithTheirPathwaysHalfARowBelow) {
    build({});
    for (int n = 1; n <= 5; ++n) EXPECT_FLOAT_EQ(height("Stamp" + std::to_string(n)), (n - 1) * 285.0f);
    EXPECT_EQ(parent->find("Pathway1"), nullptr) << "level 1 has no pathway";
    for (int n = 2; n <= 5; ++n) EXPECT_FLOAT_EQ(height("Pathway" + std::to_string(n)), (n - 1) * 285.0f - 142.5f);
    EXPECT_FLOAT_EQ(height("EndStamp"), 1425.0f);
    EXPECT_FLOAT_EQ(height("FinalPathway"), 1282.5f);
    // Three rows past the frontier, but no further than the row below the end stamp.
    EXPECT_FLOAT_EQ(manager->MaxHeight, 4 * 285.0f);
    EXPECT_FLOAT_EQ(manager->frontierHeight(), 570.0f);
}

// The saved 3 under "LevelCompleted-1" is the secret's key, so it sits just below the third row,
// at 1.74 * 285 = 495.9. Level 3 and those after it rise by 0.49 of a row, from 570 to 709.65.
TEST_F(MapLayout, AFoundSecretLiftsTheLevelsAfterItAndLengthensTheirPathway) {
    game::LevelAndScene secret;
    secret.LevelIndex = -1;
    secret.levelTasks = {done("Found")};
    w->service<engine::Store>().setInt("Found", 1);
    w->service<engine::Store>().setInt("LevelCompleted-1", 3);
    build({secret});
    EXPECT_NEAR(height("SecretStamp-1"), 1.74f * 285.0f, 0.01f);
    EXPECT_NEAR(height("Stamp3"), 2.49f * 285.0f, 0.01f);
    EXPECT_NEAR(height("Pathway3"), 2.49f * 285.0f - 142.5f, 0.01f);
    EXPECT_FLOAT_EQ(height("Stamp2"), 285.0f) << "levels before the secret's key stay where they are";
}

TEST_F(MapLayout, TwoSecretsFoundAtTheSameLevelTakeConsecutiveKeys) {
    std::vector<game::LevelAndScene> secrets;
    for (int n : {-1, -2}) {
        game::LevelAndScene secret;
        secret.LevelIndex = n;
        secret.levelTasks = {done("Found")};
        w->service<engine::Store>().setInt("LevelCompleted" + std::to_string(n), 3);
        secrets.push_back(secret);
    }
    w->service<engine::Store>().setInt("Found", 1);
    build(secrets);
    EXPECT_NEAR(height("SecretStamp-1"), 1.74f * 285.0f, 0.01f);
    EXPECT_NEAR(height("SecretStamp-2"), 3.23f * 285.0f, 0.01f);
    EXPECT_NEAR(height("Stamp3"), 2.49f * 285.0f, 0.01f) << "key 3 lifts level 3";
    EXPECT_NEAR(height("Stamp4"), 3.98f * 285.0f, 0.01f) << "keys 3 and 4 lift level 4";
}

// A catalogue of a hundred levels with six secrets, each listed after its key level and opening
// when the key is won at par, as the shipped catalogue lists them.
constexpr int kLastLevel = 100;
constexpr int kSecretKeys[] = {25, 35, 45, 55, 75, 95};

std::vector<game::LevelAndScene> longCatalogue(const std::vector<int>& keys) {
    std::vector<game::LevelAndScene> entries;
    for (int n = 1; n <= kLastLevel; ++n) {
        game::LevelAndScene level;
        level.LevelIndex = n;
        entries.push_back(level);
        for (size_t s = 0; s < keys.size(); ++s) {
            if (keys[s] != n) continue;
            game::LevelAndScene secret;
            secret.LevelIndex = -static_cast<int>(s + 1);
            secret.LevelTreshold = n + 1;
            secret.levelTasks = {done("Found" + std::to_string(secret.LevelIndex))};
            secret.requiredAchievments = {done("AtPar" + std::to_string(n))};
            entries.push_back(secret);
        }
    }
    return entries;
}

struct Placed {
    std::string name;
    float row;
};

struct LongMapCase {
    const char* store;
    int progress;
    int found;  // secrets won so far, in key order, each right after its key opened it
    std::vector<int> keys = std::vector<int>(std::begin(kSecretKeys), std::end(kSecretKeys));
};

void PrintTo(const LongMapCase& c, std::ostream* out) { *out << c.store; }

class LongMap : public MapLayout, public ::testing::WithParamInterface<LongMapCase> {};

TEST_P(LongMap, EveryStampHasARowOfItsOwnAndWhatIsOpenCanBeScrolledTo) {
    const LongMapCase& c = GetParam();
    const std::vector<int>& keys = c.keys;
    engine::Store& store = w->service<engine::Store>();
    for (int s = 1; s <= c.found; ++s) {
        store.setInt("Found-" + std::to_string(s), 1);
        store.setInt("LevelCompleted-" + std::to_string(s), keys[s - 1] + 1);
    }
    buildMap(longCatalogue(keys), c.progress);
    std::vector<Placed> placed;
    for (const auto& child : parent->children())
        if (child->name().find("Stamp") != std::string::npos) placed.push_back({child->name(), child->transform().localPosition.y / 285.0f});
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.row < b.row; });
    ASSERT_FALSE(placed.empty());
    auto secret = [](const Placed& p) { return p.name.rfind("SecretStamp", 0) == 0; };
    // Every level's stamp, and a secret's once its key is won: found ones and those waiting.
    const auto secrets = std::count_if(placed.begin(), placed.end(), secret);
    int opened = 0;
    for (int key : keys) opened += c.progress > key ? 1 : 0;
    EXPECT_EQ(secrets, opened);
    EXPECT_EQ(placed.size(), static_cast<size_t>(kLastLevel + 1 + opened));
    EXPECT_EQ(placed.back().name, "EndStamp") << "the end stamp closes the path";
    // A stamp keeps at least 0.7 rows from its neighbours; secrets waiting at one level stack half
    // a row apart (their stamps are drawn smaller), but never over a level's stamp or the end.
    for (size_t i = 1; i < placed.size(); ++i)
        EXPECT_GE(placed[i].row - placed[i - 1].row, secret(placed[i]) && secret(placed[i - 1]) ? 0.45f : 0.7f)
            << placed[i - 1].name << " and " << placed[i].name << " overlap";
    // A found secret hangs in the gap below the level it was found at.
    for (int s = 1; s <= c.found; ++s) {
        const float found = height("SecretStamp-" + std::to_string(s));
        EXPECT_GT(found, height("Stamp" + std::to_string(keys[s - 1])));
        EXPECT_LT(found, height(keys[s - 1] < kLastLevel ? "Stamp" + std::to_string(keys[s - 1] + 1) : std::string("EndStamp")));
    }
    // The view reaches every stamp up to the frontier and whatever waits there; past the last
    // level, the end stamp.
    float highestOpen = c.progress > kLastLevel ? height("EndStamp") : height("Stamp" + std::to_string(c.progress));
    for (const Placed& p : placed)
        if (secret(p)) highestOpen = std::max(highestOpen, p.row * 285.0f);
    EXPECT_GE(manager->MaxHeight + 285.0f, highestOpen) << "what is open lies within a row of the top of the scroll range";
    EXPECT_LE(manager->MaxHeight, height("EndStamp"));
}

INSTANTIATE_TEST_SUITE_P(MapLayout, LongMap,
                         ::testing::Values(LongMapCase{"the whole path won, every secret too", kLastLevel + 1, 6},
                                           LongMapCase{"the whole path won, no secret", kLastLevel + 1, 0},
                                           LongMapCase{"at the last level, no secret", kLastLevel, 0},
                                           LongMapCase{"at level 98, no secret", 98, 0},
                                           LongMapCase{"at level 60, two secrets won", 60, 2},
                                           LongMapCase{"at level 96, four secrets won", 96, 4},
                                           LongMapCase{"keys 1, 50 and 100, all won", kLastLevel + 1, 3, {1, 50, 100}},
                                           LongMapCase{"keys 1, 50 and 100, at the last level", kLastLevel, 1, {1, 50, 100}},
                                           LongMapCase{"keys 1, 50 and 100, none won, past the end", kLastLevel + 1, 0, {1, 50, 100}}));

// Each decoration records which look it was given.
struct Looks {
    std::vector<std::string> seen;
    // The listeners copy the name but point back to this object, so it has to stay where it is for
    // as long as its decorations can still raise events.
    game::MenuDecoration& make(testsupport::TestWorld& w, const std::string& name) {
        auto& decoration = w.makeWith<game::MenuDecoration>(name);
        decoration.OnActive.addListener([this, name] { seen.push_back(name + " active"); });
        decoration.OnInActive.addListener([this, name] { seen.push_back(name + " inactive"); });
        decoration.OnFirstTime.addListener([this, name] { seen.push_back(name + " first"); });
        return decoration;
    }
};

// The group refers to the decoration without owning it, so the decoration has to be made in the
// world first.
game::MenuDec group(int level, const std::string& key, game::comparisonType how, const std::string& value,
                    game::MenuDecoration& decoration) {
    game::MenuDec g;
    g.requiredLevel = level;
    g.MonitoringStoreKey = key;
    g.comparingType = how;
    g.requiredValue = value;
    g.Decorations = {engine::Ref<game::MenuDecoration>(&decoration)};
    return g;
}

// "opening" meets level 3 on its first visit. "later" is inactive because it needs level 5,
// although its own condition holds. "untouched" passes because its missing value reads as 0 and 0
// <= 0, unlike a level's mission, which fails on a missing key. "plain" also opens now but has no
// first-time look.
TEST_F(MapLayout, DecorationsFollowProgressAndAnAbsentValueReadsAsItsDefault) {
    Looks looks;
    auto& opening = looks.make(w, "opening");
    auto& later = looks.make(w, "later");
    auto& untouched = looks.make(w, "untouched");
    auto& plain = looks.make(w, "plain");
    opening.hasFirstTimeTransition = true;
    plain.hasFirstTimeTransition = false;
    // Level 1 was opened on an earlier visit; level 3 opens in this one.
    w->service<engine::Store>().setInt("Accessible1", 1);
    // Without these marks levels 1 and 2 would count as newly opened too; level 3 is left unmarked
    // on purpose.
    w->service<engine::Store>().setInt("Accessible2", 1);
    using game::comparisonType;
    build({}, {group(3, "Level", comparisonType::MoreEqaul, "3", opening), group(5, "Level", comparisonType::MoreEqaul, "1", later),
               group(1, "NeverSaved", comparisonType::LessEqual, "0", untouched),
               group(3, "Level", comparisonType::MoreEqaul, "3", plain)});
    w.step(2);
    // The whole list is compared, so a hook that ran twice, or a second look for the same
    // decoration, would fail as well.
    EXPECT_EQ(looks.seen, (std::vector<std::string>{"opening first", "later inactive", "untouched active", "plain active"}))
        << "a decoration with no colourable still runs its hook; one without a first-time look takes the active one";
}

}  // namespace
