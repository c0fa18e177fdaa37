// The map's scrolling and layout: the drag's smoothed, decaying speed, the handle's limits, and
// where stamps, pathways and secret stamps land for a given catalogue and save.
#include <gtest/gtest.h>

#include <cmath>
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
    drag.rightBottomLimits = {1.0f, 0.2f};
    drag.step(true, {0.5f, 0.1f}, {0.0f, 10.0f});
    drag.step(true, inside, {0.0f, 10.0f});
    EXPECT_EQ(drag.direction(), 0.0f);
    // Released, the speed glides down to nothing.
    drag.step(true, inside, {0.0f, 10.0f});
    for (int i = 0; i < 100; ++i) drag.step(false, inside, {});
    EXPECT_EQ(drag.direction(), 0.0f);
    // Weights authored out of range still give a speed that settles.
    DragScroll wild;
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
    EXPECT_FLOAT_EQ(drag.direction(), -DragScroll::kWheelFlick * 1000.0f);
    drag.wheel({0.5f, 0.5f}, -2.0f, 1000.0f);
    EXPECT_FLOAT_EQ(drag.direction(), DragScroll::kWheelFlick * 1000.0f);
    // A fast spin glides at a few notches' speed, not at the sum of every notch.
    drag.wheel({0.5f, 0.5f}, 20.0f, 1000.0f);
    EXPECT_FLOAT_EQ(drag.direction(), -DragScroll::kWheelMaxNotches * DragScroll::kWheelFlick * 1000.0f);
    for (int i = 0; i < 100; ++i) drag.step(false, {0.5f, 0.5f}, {});
    EXPECT_EQ(drag.direction(), 0.0f) << "the glide settles";
    // Over the play panel below the region, or with a broken reading, the map stays.
    drag.wheel({0.5f, 0.1f}, 3.0f, 1000.0f);
    drag.wheel({0.5f, 0.5f}, std::nanf(""), 1000.0f);
    EXPECT_EQ(drag.direction(), 0.0f);
}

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
        w->service<engine::Store>().setInt("Level", 3);
        engine::GameObject& boot = w->createDetached("Boot");
        auto& catalogue = boot.AddComponent<game::SceneContainer>();
        catalogue.catalogue.clear();
        catalogue.LevelNames = std::move(before);
        for (int n = 1; n <= 5; ++n) {
            game::LevelAndScene level;
            level.LevelIndex = n;
            catalogue.LevelNames.push_back(level);
        }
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

// Each decoration records which look it was given.
struct Looks {
    std::vector<std::string> seen;
    game::MenuDecoration& make(testsupport::TestWorld& w, const std::string& name) {
        auto& decoration = w.makeWith<game::MenuDecoration>(name);
        decoration.OnActive.addListener([this, name] { seen.push_back(name + " active"); });
        decoration.OnInActive.addListener([this, name] { seen.push_back(name + " inactive"); });
        decoration.OnFirstTime.addListener([this, name] { seen.push_back(name + " first"); });
        return decoration;
    }
};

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
    w->service<engine::Store>().setInt("Accessible2", 1);
    using game::comparisonType;
    build({}, {group(3, "Level", comparisonType::MoreEqaul, "3", opening), group(5, "Level", comparisonType::MoreEqaul, "1", later),
               group(1, "NeverSaved", comparisonType::LessEqual, "0", untouched),
               group(3, "Level", comparisonType::MoreEqaul, "3", plain)});
    w.step(2);
    EXPECT_EQ(looks.seen, (std::vector<std::string>{"opening first", "later inactive", "untouched active", "plain active"}))
        << "a decoration with no colourable still runs its hook; one without a first-time look takes the active one";
}

}  // namespace
