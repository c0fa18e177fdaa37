#include <gtest/gtest.h>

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

}  // namespace
