/*
 * Pins down the numeric rules the beam code relies on: snapping to the lattice, integer rounding
 * with its limits, tolerant comparison of positions and angles, curve sampling and shuffling. Each
 * test calls the static helpers directly with values on or next to a boundary, where a small
 * change of rule would show first. No board is needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "game/beams/LasersMath.h"

namespace {

using engine::Vec2;
using game::LasersMath;

// Values go to the nearest half, and ties go to the even count of halves: 0.25 is half a step and
// falls to 0, while 0.75 is one and a half steps and rises to 1.
TEST(LasersMathTest, RoundPositionSnapsToTheHalfUnitLattice) {
    const std::pair<float, float> cases[] = {{0, 0},      {0.25f, 0},   {0.26f, 0.5f}, {0.74f, 0.5f}, {0.75f, 1},
                                             {-0.3f, -0.5f}, {2.26f, 2.5f}, {2.25f, 2},  {-1.8f, -2},   {-1.6f, -1.5f}};
    for (auto [in, out] : cases) EXPECT_FLOAT_EQ(LasersMath::RoundPosition(in), out) << in;
}

// With true the lattice is whole units, with false half units. That is why -2.5 becomes -2 in one
// call and stays as it is in the other.
TEST(LasersMathTest, IntegerRoundingSendsHalvesToTheEvenNeighbour) {
    const Vec2 r = LasersMath::RoundPosition(Vec2{2.5f, 3.5f}, true);
    EXPECT_EQ(r, (Vec2{2, 4}));
    EXPECT_EQ(LasersMath::RoundPosition(Vec2{-2.5f, 0.26f}, true), (Vec2{-2, 0}));
    EXPECT_EQ(LasersMath::RoundPosition(Vec2{-2.5f, 0.26f}, false), (Vec2{-2.5f, 0.5f}));
}

// The limit belongs to the lower number: 2.49 stays at 2 and 2.491 gives 3. Below zero, -0.3 gives
// -1 although 0 is nearer.
TEST(LasersMathTest, RoundGoesUpOnlyAboveFortyNineHundredths) {
    const std::pair<float, int> cases[] = {{2.5f, 3}, {2.49f, 2}, {2.491f, 3}, {0, 0}, {-0.3f, -1}, {5.5f, 6}};
    for (auto [in, out] : cases) EXPECT_EQ(LasersMath::Round(in), out) << in;
}

TEST(LasersMathTest, RoundSaturatesOutsideTheSixteenBitRange) {
    const std::pair<float, int> cases[] = {{1e9f, 32767}, {-1e9f, -32768}, {INFINITY, 32767}, {-INFINITY, -32768},
                                           {NAN, 0}, {32767.2f, 32767}};
    for (auto [in, out] : cases) EXPECT_EQ(LasersMath::Round(in), out) << in;
}

// The tolerance is exclusive and both axes must pass: a gap of 0.1 already fails, and in the last
// case 0.12 on y fails although 0.08 on x would pass.
TEST(LasersMathTest, PositionsAreEqualWithinATenthOnEachAxis) {
    EXPECT_TRUE(LasersMath::areEqual(Vec2{1, 2}, Vec2{1.09f, 1.95f}));
    EXPECT_FALSE(LasersMath::areEqual(Vec2{1, 2}, Vec2{1.1f, 2}));
    EXPECT_FALSE(LasersMath::areEqual(Vec2{0, 0}, Vec2{0.08f, 0.12f})) << "per axis, not by distance";
}

// One turn of 360 is added or taken away at most, so 270 becomes -90 and 540 stops at 180. The
// difference is taken across the wrap, 350 to 10 being 20, but areEqualRotation compares the
// numbers as they stand: 359 and -1 are the same angle and still differ.
TEST(LasersMathTest, AngleHelpers) {
    EXPECT_FLOAT_EQ(LasersMath::StandardizeRotation(270), -90);
    EXPECT_FLOAT_EQ(LasersMath::StandardizeRotation(-190), 170);
    EXPECT_FLOAT_EQ(LasersMath::StandardizeRotation(540), 180) << "one correction only";
    EXPECT_FLOAT_EQ(LasersMath::getDifferenceBetweenRotations(350, 10), 20);
    EXPECT_TRUE(LasersMath::areEqualRotation({0, 0, 359}, {0, 0, 355}));
    EXPECT_FALSE(LasersMath::areEqualRotation({0, 0, 359}, {0, 0, -1}));
    EXPECT_FLOAT_EQ(LasersMath::RoundPrecise(0.125f), 0.13f);
}

// Twenty-one points make twenty steps of 0.05, so index 10 is t = 0.5 and index 4 is t = 0.2. A
// straight line needs only its two ends, and a value outside the enum falls back to that line.
TEST(LasersMathTest, CurvesAreSampledAtTwentyOnePointsExceptLinear) {
    const auto parabola = LasersMath::getCurvePoints({0, 0}, {2, 4}, game::NormalizationFunc::Parabolic);
    ASSERT_EQ(parabola.size(), 21u);
    EXPECT_NEAR(parabola[10].x, 1.0f, 1e-5f);
    EXPECT_NEAR(parabola[10].y, 1.0f, 1e-5f);  // 4 × 0.5²
    EXPECT_NEAR(parabola[20].y, 4.0f, 1e-4f);
    EXPECT_EQ(LasersMath::getCurvePoints({1, 1}, {3, 3}, game::NormalizationFunc::Linear).size(), 2u);
    const auto unit = LasersMath::getCurvePoints(game::NormalizationFunc::Sqrt);
    ASSERT_EQ(unit.size(), 21u);
    EXPECT_NEAR(unit[4].y, std::sqrt(0.2f), 1e-5f);
    EXPECT_EQ(LasersMath::getCurvePoints(static_cast<game::NormalizationFunc>(9)), (std::vector<Vec2>{{0, 0}, {1, 1}}));
}

// The fixed seed keeps the fifty runs repeatable. Sorting afterwards shows that no element was
// lost or doubled.
TEST(LasersMathTest, ShuffleNeverLeavesTheLastElementInPlace) {
    engine::Random random(7);
    for (int run = 0; run < 50; ++run) {
        std::vector<int> v{0, 1, 2, 3, 4};
        LasersMath::Shuffle(v, random);
        EXPECT_NE(v.back(), 4);
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
    }
}

}  // namespace
