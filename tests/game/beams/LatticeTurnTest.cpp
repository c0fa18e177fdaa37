/*
 * Checks, with plain vectors and no board, how many eighths of a turn lie between two facings and
 * where a lattice offset lands when turned by them.
 */
#include <gtest/gtest.h>

#include "game/beams/LatticeTurn.h"

namespace {

using engine::Vec2;
using game::LatticeTurn;

TEST(LatticeTurnTest, OffsetsTurnByTheEighthsBetweenTwoFacings) {
    EXPECT_EQ(LatticeTurn::eighths({1, 0}, {0, 1}), 2);
    EXPECT_EQ(LatticeTurn::eighths({1, 0}, {1, -1}), 7);
    EXPECT_EQ(LatticeTurn::eighths({0, 1}, {0, 1}), 0);
    EXPECT_EQ(LatticeTurn::eighths({}, {0, 1}), 0) << "no facing, no turn";
    struct Case {
        Vec2 offset;
        int eighths;
        Vec2 turned;
    };
    // Turns run from +x towards +y. An odd eighth keeps the larger coordinate, not the length, so
    // the result stays on the lattice: (0,-2) by 1 becomes (2,-2).
    const Case cases[] = {
        {{1, 0}, 2, {0, 1}},   {{-1, 0}, 2, {0, -1}}, {{1, 0}, 4, {-1, 0}}, {{2, 1}, 6, {1, -2}},
        {{1, 0}, 1, {1, 1}},   {{1, 1}, 1, {0, 1}},   {{0, -2}, 1, {2, -2}}, {{-1, 1}, 3, {0, -1}},
    };
    for (const Case& c : cases) EXPECT_EQ(LatticeTurn::turn(c.offset, c.eighths), c.turned) << c.offset.x << "," << c.offset.y << " by " << c.eighths;
}

}  // namespace
