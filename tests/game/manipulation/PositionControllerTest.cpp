/*
 * Checks elements that move between the listed positions of a rail, alone or chained to other
 * rails. `rail` builds a controller around an element, `Move` or `MoveTo` starts a change, and
 * `settle` gives the motion time to finish. The checks then compare index, board position and
 * drawn position, since a refused step moves the picture for a while without moving the element on
 * the board.
 */
#include <gtest/gtest.h>

#include "game/beams/RotationProjection.h"
#include "game/manipulation/PositionController.h"
#include "tests/game/manipulation/ManipFixture.h"

namespace maniptest {
namespace {

class Rail : public ::testing::Test {
protected:
    // Connected rails must be built before the one that leads them. The lambda moves its arguments
    // out, which works because `build` calls it just once.
    game::PositionController& rail(game::AObstacle& element, std::vector<Vec2> positions,
                                   std::vector<engine::Ref<game::PositionController>> connected = {}) {
        return level.build<game::PositionController>(element.gameObject().name() + "-rail", [&](auto& c, auto&) {
            c.controlledObject = &element;
            c.possiblePositions = std::move(positions);
            c.ConnectedObjects = std::move(connected);
        });
    }
    void settle() { level.w.stepSeconds(0.5f); }
    Level level;
};

TEST_F(Rail, PressesShuttleAlongTheRailAndMoveTheBoardPosition) {
    auto& mover = level.element("Mover", {0.0f, 0.0f});
    auto& c = rail(mover, {{0, 0}, {1, 0}, {2, 0}});
    int moves = 0;
    c.OnMove.addListener([&] { ++moves; });
    // Starting at index 0, the presses climb to 2, turn round at the end, come back to 0 and turn
    // again.
    const int expected[] = {1, 2, 1, 0, 1};
    for (int index : expected) {
        c.Move();
        // Asked before `settle`, so that the request is seen before the scheduler gets a frame.
        EXPECT_TRUE(level.scheduler->scheduled);
        settle();
        EXPECT_EQ(c.currentPosition, index);
        expectNear(mover.Position, c.possiblePositions[static_cast<size_t>(index)], "board position");
        expectNear(Level::drawn(mover), c.possiblePositions[static_cast<size_t>(index)], "drawn position");
    }
    EXPECT_EQ(moves, 5);
}

// Two rails whose dependants track each other's element once placed one another until the
// stack ran out; each is now placed once per move.
TEST_F(Rail, RailsWhoseDependantsFollowEachOtherArePlacedOnceEach) {
    auto& x = level.element("X", {0.0f, 0.0f});
    auto& y = level.element("Y", {0.0f, 2.0f});
    auto& followsY = level.build<game::RotationProjection>("followsY", [&](auto& p, auto&) { p.tracking = &y; });
    auto& followsX = level.build<game::RotationProjection>("followsX", [&](auto& p, auto&) { p.tracking = &x; });
    // Each rail shares an object with the projection that tracks the other rail's element, which
    // closes the loop. Moving x updates `followsX`, its neighbour `railY` places y, and `followsY`
    // then leads back to `railX`. The links can only be set once both objects exist.
    auto& railX = followsY.gameObject().AddComponent<game::PositionController>();
    railX.controlledObject = &x;
    railX.possiblePositions = {{0, 0}, {1, 0}};
    railX.ObjectsToUpdate = {&followsX};
    auto& railY = followsX.gameObject().AddComponent<game::PositionController>();
    railY.controlledObject = &y;
    railY.possiblePositions = {{0, 2}, {1, 2}};
    railY.ObjectsToUpdate = {&followsY};
    int moves = 0;
    railX.OnMove.addListener([&] { ++moves; });
    railX.MoveTo({1, 0});
    expectNear(x.Position, {1, 0}, "the rail's own element");
    // y lands on (1,0) although its own rail lists only (0,2) and (1,2): following places an
    // element without regard to the rail's cells.
    expectNear(y.Position, {1, 0}, "the element that follows it");
    EXPECT_EQ(moves, 1);
}

TEST_F(Rail, ABlockedStepWigglesBackAndKeepsTheReversedDirection) {
    auto& mover = level.element("Mover", {2.0f, 0.0f});
    level.element("Block", {1.0f, 0.0f});
    auto& c = rail(mover, {{0, 0}, {1, 0}, {2, 0}});
    // Nobody set this index; it was found by matching the element's place with the third position.
    ASSERT_EQ(c.currentPosition, 2);
    c.Move();
    // A refused step leaves the board unchanged, so no recalculation is requested.
    EXPECT_FALSE(level.scheduler->scheduled);
    level.w.step(2);
    // On its way toward the refused cell for two frames, then sent back.
    EXPECT_LT(Level::drawn(mover).x, 2.0f);
    settle();
    EXPECT_EQ(c.currentPosition, 2);
    // The press turned the direction round at the end of the rail, and the refusal does not turn
    // it back. The next press tries the cell at index 1 again.
    EXPECT_EQ(c.ScrollDirection, -1);
    expectNear(mover.Position, {2, 0}, "board position");
    expectNear(Level::drawn(mover), {2, 0}, "drawn position");
    EXPECT_EQ(level.playing("Error"), 1);
}

// The leader's own target (1,0) is free, so the first refusal can come only from the follower,
// whose target (1,2) is blocked.
TEST_F(Rail, AChainIsRefusedWhenAnyMemberIsBlockedAndMovesTogetherOtherwise) {
    auto& leader = level.element("Leader", {0.0f, 0.0f});
    auto& follower = level.element("Follower", {0.0f, 2.0f});
    auto& block = level.element("Block", {1.0f, 2.0f});
    auto& second = rail(follower, {{0, 2}, {1, 2}});
    auto& first = rail(leader, {{0, 0}, {1, 0}}, {&second});

    first.Move();
    settle();
    EXPECT_EQ(level.playing("Error"), 2);  // both wiggle
    expectNear(leader.Position, {0, 0}, "leader stays");
    expectNear(follower.Position, {0, 2}, "follower stays");

    // Removed immediately, so the cell is already free for the press on the next line.
    level.w->DestroyImmediate(block.gameObject());
    first.Move();
    settle();
    expectNear(leader.Position, {1, 0}, "leader moved");
    expectNear(follower.Position, {1, 2}, "follower moved with it");
    EXPECT_EQ(second.currentPosition, 1);
}

// The leader wants (1,0), where the follower stands, but the follower leaves for (2,0) in the same
// move. Counting chain members as obstacles would lock such a chain for good.
TEST_F(Rail, AConnectedElementOnTheLeadersTargetDoesNotBlockIt) {
    auto& leader = level.element("Leader", {0.0f, 0.0f});
    auto& follower = level.element("Follower", {1.0f, 0.0f});
    auto& second = rail(follower, {{1, 0}, {2, 0}});
    auto& first = rail(leader, {{0, 0}, {1, 0}}, {&second});
    first.Move();
    settle();
    expectNear(leader.Position, {1, 0}, "leader");
    expectNear(follower.Position, {2, 0}, "follower");
}

TEST_F(Rail, JumpsAndPlacementsKeepTheIndexHonest) {
    auto& mover = level.element("Mover", {0.0f, 0.0f});
    level.element("Block", {2.0f, 0.0f});
    auto& c = rail(mover, {{0, 0}, {1, 0}, {2, 0}});

    // Goes straight for index 2 without stopping at 1, and is refused because the block stands on
    // that cell.
    c.Move(2);  // refused
    settle();
    EXPECT_EQ(c.currentPosition, 0);
    c.Move(7);  // not on the rail: ignored
    EXPECT_EQ(c.currentPosition, 0);

    // A placement given as a point also updates the index when the point is on the rail.
    c.MoveTo({1.0f, 0.0f});
    EXPECT_EQ(c.currentPosition, 1);
    c.MoveTo({1.0f, 3.0f});  // off the rail: the element goes, the index stays
    settle();
    EXPECT_EQ(c.currentPosition, 1);
    expectNear(mover.Position, {1, 3}, "placed");
    expectNear(Level::drawn(mover), {1, 3}, "drawn");
}

// A rail with one position and a rail with none both stay put, but they answer `isMovable`
// differently: the first says yes and the second no.
TEST_F(Rail, RailsTooShortToStepLeaveTheElementWhereItIs) {
    auto& mover = level.element("Mover", {0.0f, 0.0f});
    auto& single = rail(mover, {{0, 0}});
    single.Move();
    settle();
    EXPECT_EQ(single.currentPosition, 0);
    expectNear(mover.Position, {0, 0}, "one position");
    // Neither sound plays, so the press counts as no move at all and not as a refused one.
    EXPECT_EQ(level.playing("Click") + level.playing("Error"), 0);
    EXPECT_TRUE(single.isMovable());  // it never holds its leader back

    auto& other = level.element("Other", {3.0f, 0.0f});
    auto& empty = rail(other, {});
    empty.Move();
    EXPECT_FALSE(empty.isMovable());
}

}  // namespace
}  // namespace maniptest

namespace maniptest {
namespace {

// Switching off the controller in mid-wiggle also stops the motion that would bring the picture
// back, so the picture has to be returned to the board cell some other way.
TEST_F(Rail, ASwitchedOffControllerNeverLeavesThePictureOnARefusedCell) {
    auto& mover = level.element("Mover", {0.0f, 0.0f});
    level.element("Block", {1.0f, 0.0f});
    auto& c = rail(mover, {{0, 0}, {1, 0}});
    c.Move();
    // One frame is enough to start the wiggle but not to finish it.
    level.w.step();
    c.gameObject().SetActive(false);  // the wiggle is dropped half-way
    level.w.stepSeconds(0.6f);
    expectNear(Level::drawn(mover), {0, 0}, "drawn where the board says");
}

}  // namespace
}  // namespace maniptest
