#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/content/StateDump.h"
#include "game/colour/GameData.h"
#include "tests/support/TestWorld.h"

namespace {

using game::ColorOverride;
using game::GameData;

// The play state belongs to a world: the fixture's world is the one these calls reach.
class GameDataTest : public ::testing::Test {
protected:
    testsupport::TestWorld w;
};

TEST_F(GameDataTest, TheNewestClickRequesterDecides) {
    EXPECT_TRUE(GameData::AllowClicks);
    GameData::RequestClickPermissionChange(1, false);
    GameData::RequestClickPermissionChange(2, true);
    EXPECT_TRUE(GameData::AllowClicks);
    GameData::RequestClickPermissionChange(1, false);
    EXPECT_TRUE(GameData::AllowClicks) << "a repeated request keeps its place below the newer one";
    EXPECT_EQ(GameData::requesters->size(), 2u);
    GameData::RevertClickPermission(2);
    EXPECT_FALSE(GameData::AllowClicks);
    GameData::RevertClickPermission(7);
    EXPECT_FALSE(GameData::AllowClicks);
    GameData::RevertClickPermission(1);
    EXPECT_TRUE(GameData::AllowClicks);
}

// Instance ids are 64-bit: two requesters that share the low half are still two requesters.
TEST_F(GameDataTest, RequestsAreKeyedByTheWholeInstanceId) {
    const uint64_t high = (uint64_t{1} << 32) | 5u;
    GameData::RequestClickPermissionChange(high, false);
    GameData::RequestColorOverrideChange(high, {{2, 0.5f}});
    GameData::RevertClickPermission(uint64_t{5});
    GameData::RevertColorOverridePermission(uint64_t{5});
    EXPECT_FALSE(GameData::AllowClicks) << "another requester's revert took back this one's wish";
    EXPECT_EQ(GameData::currentOverrides->size(), 1u);
}

// A panel that is destroyed while it blocks the clicks or pulls the colours takes its wish with it.
TEST_F(GameDataTest, ARequestGoesWithTheComponentThatMadeIt) {
    auto& panel = w->createDetached("panel");
    w->attach(panel);
    GameData::RequestClickPermissionChange(panel, false);
    GameData::RequestColorOverrideChange(panel, {{2, 0.5f}});
    GameData::RequestClickPermissionChange(uint64_t{7}, false);
    GameData::RevertClickPermission(uint64_t{7});
    w.step();
    EXPECT_FALSE(GameData::AllowClicks) << "a live requester keeps its wish";
    w->Destroy(panel);
    w.step();
    EXPECT_TRUE(GameData::AllowClicks);
    EXPECT_TRUE(GameData::currentOverrides->empty());
    EXPECT_TRUE(GameData::requesters->empty());
}

TEST_F(GameDataTest, OnlyTheNewestOverrideSetIsInForce) {
    GameData::RequestColorOverrideChange(1, {{2, 0.5f}});
    GameData::RequestColorOverrideChange(2, {{3, 0.1f}, {4, 0.2f}});
    ASSERT_EQ(GameData::currentOverrides->size(), 2u);
    EXPECT_EQ(GameData::currentOverrides.get()[0].Color, 3);
    GameData::RevertColorOverridePermission(2);
    ASSERT_EQ(GameData::currentOverrides->size(), 1u);
    EXPECT_EQ(GameData::currentOverrides.get()[0].Color, 2);
}

TEST_F(GameDataTest, ResetReturnsToStartOfLevelValues) {
    GameData::RequestClickPermissionChange(1, false);
    GameData::RequestColorOverrideChange(1, {{2, 0.5f}});
    GameData::Win = true;
    GameData::TimeScale(w.world(), 0.0f);
    GameData::Reset(&w.world());
    EXPECT_TRUE(GameData::AllowClicks);
    EXPECT_TRUE(GameData::currentOverrides->empty());
    EXPECT_FALSE(GameData::Win);
    EXPECT_FLOAT_EQ(GameData::TimeScale(w.world()), 1.0f);
}

// The play state is part of the world's dump and its hash: a won level, blocked clicks and pulled
// colours each give a different hash from the same objects without them.
TEST_F(GameDataTest, ThePlayStateIsInTheDumpAndItsHash) {
    const auto hash = [&] { return engine::StateDump::capture(w.world())["hash"].get<std::string>(); };
    const std::string start = hash();
    EXPECT_EQ(engine::StateDump::capture(w.world())["playState"].dump(),
              R"({"Win":false,"AllowClicks":true,"currentOverrides":[],"gameCount":0})");
    std::set<std::string> seen{start};
    GameData::Win = true;
    EXPECT_TRUE(seen.insert(hash()).second) << "won";
    GameData::RequestClickPermissionChange(1, false);
    EXPECT_TRUE(seen.insert(hash()).second) << "clicks blocked";
    GameData::RequestColorOverrideChange(1, {{2, 0.5f}});
    EXPECT_TRUE(seen.insert(hash()).second) << "colours pulled";
    EXPECT_EQ(engine::StateDump::capture(w.world())["playState"]["currentOverrides"].dump(), R"([{"Color":2,"priority":0.5}])");
    GameData::Reset(&w.world());
    EXPECT_EQ(hash(), start);
}

}  // namespace
