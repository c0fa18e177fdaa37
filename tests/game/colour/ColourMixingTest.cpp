/*
 * Checks how several incoming colours become one and how a colour is stepped round the circle of
 * six hues, 0 to 5, where 6 means no colour. Each mixing case first puts its overrides in force
 * and then averages its colours, so the result depends on both.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "game/beams/LasersMath.h"
#include "game/colour/GameData.h"
#include "tests/support/TestWorld.h"

namespace {

using game::ColorOverride;
using game::GameData;
using game::LasersMath;

struct MixCase {
    std::vector<int16_t> colours;
    int16_t expected;
    std::vector<ColorOverride> overrides;
};

// gtest finds this by argument lookup, so it must stay in the namespace of MixCase; without it a
// failing case would print as raw bytes.
void PrintTo(const MixCase& c, std::ostream* os) {
    *os << "[";
    for (int16_t v : c.colours) *os << " " << v;
    *os << " ] -> " << c.expected;
    for (const ColorOverride& o : c.overrides) *os << " pulled to " << o.Color << " by " << o.priority;
}

class ColourMixingTest : public ::testing::TestWithParam<MixCase> {
protected:
    testsupport::TestWorld w;  // the overrides in force are the world's
};

TEST_P(ColourMixingTest, CombinesIncomingColours) {
    const MixCase& c = GetParam();
    // Assigned even when the list is empty, so no case depends on earlier overrides.
    GameData::currentOverrides = c.overrides;
    EXPECT_EQ(LasersMath::GetAverageColor(c.colours), c.expected);
}

// Colours 0 and 4 give 5, the middle of the short way round, not their plain mean 2. Swapped pairs
// show that order does not matter.
INSTANTIATE_TEST_SUITE_P(
    WithoutOverrides, ColourMixingTest,
    ::testing::Values(MixCase{{0, 2}, 1, {}}, MixCase{{2, 0}, 1, {}}, MixCase{{1, 3}, 2, {}}, MixCase{{0, 4}, 5, {}},
                      MixCase{{4, 0}, 5, {}}, MixCase{{0, 3}, 2, {}}, MixCase{{3, 0}, 2, {}}, MixCase{{1, 2}, 2, {}},
                      MixCase{{2, 3}, 3, {}}, MixCase{{0, 5}, 5, {}}, MixCase{{5, 0}, 5, {}}, MixCase{{0, 0, 5}, 5, {}},
                      MixCase{{0, 1, 2}, 1, {}}, MixCase{{2, 1, 0}, 1, {}}, MixCase{{0, 2, 4}, 2, {}},
                      MixCase{{4, 2, 0}, 2, {}}, MixCase{{3}, 3, {}}));

// A lone colour is not pulled: 1 stays 1. Colours 2 and 3 give 2 or 3 depending on the override.
INSTANTIATE_TEST_SUITE_P(
    WithOverrides, ColourMixingTest,
    ::testing::Values(MixCase{{1, 2}, 2, {{2, 0.5f}}}, MixCase{{2, 2}, 2, {{2, 0.5f}}}, MixCase{{1}, 1, {{2, 0.5f}}},
                      MixCase{{0, 2}, 1, {{3, 0.5f}}}, MixCase{{5, 0}, 5, {{0, 0.3f}}}, MixCase{{2, 3}, 2, {{2, 0.3f}}},
                      MixCase{{2, 3}, 3, {{3, 0.3f}}},
                      // Pulls that leave the circle are wrapped back onto a hue: 5.6 would round to 6 (no colour)
                      // and 8 to a value with no colour at all.
                      MixCase{{5, 5}, 0, {{0, 0.6f}}}, MixCase{{5, 5}, 2, {{0, 3.0f}}}));

TEST(IncreaseColorTest, StepsRoundTheCircleTreatingNoColourAsZero) {
    EXPECT_EQ(LasersMath::IncreaseColor(5, 1), 0);
    EXPECT_EQ(LasersMath::IncreaseColor(0, -1), 5);
    EXPECT_EQ(LasersMath::IncreaseColor(6, 1), 1);
    EXPECT_EQ(LasersMath::IncreaseColor(6, -1), 5);
    EXPECT_EQ(LasersMath::IncreaseColor(2, 1), 3);
}

}  // namespace
