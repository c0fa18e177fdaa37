/*
 * Checks where a freely movable element ends up after a drop, both when `Move` is called directly
 * and when a drag handle delivers the drop some frames later. Each test places elements on a
 * `Level`, builds a controller with `mover` or by hand, and steps the world until the motion has
 * settled. Most then compare the board cell with the drawn position, because the two are stored
 * apart and a refused or interrupted move must leave them equal.
 */
#include <gtest/gtest.h>

#include "engine/ui/PositionConstraint.h"
#include "engine/ui/Snapping.h"
#include "game/manipulation/FreeMoveController.h"
#include "game/manipulation/PositionDrag.h"
#include "tests/game/manipulation/ManipFixture.h"

namespace maniptest {
namespace {

class FreeMove : public ::testing::Test {
protected:
    // A 5 x 5 rectangle from (0,0) to (4,4) with one-unit cells.
    game::FreeMoveController& mover(game::AObstacle& element, bool withHandle = false) {
        // Without a handle the tests call `Move` themselves. With one, the template's drag is
        // wired to its own constraint and snapping before the controller is built, and tests must
        // use the controller's `dragController`, not this template.
        engine::GameObject* handle = nullptr;
        if (withHandle) {
            handle = &level.templ("Handle");
            auto& drag = handle->AddComponent<game::PositionDrag>();
            drag.Constrain = &handle->AddComponent<engine::PositionConstraint>();
            drag.Snap = &handle->AddComponent<engine::Snapping>();
        }
        return level.build<game::FreeMoveController>("Free", [&](auto& c, auto&) {
            c.controlledObject = &element;
            c.corners = {{0, 0}, {4, 4}, {0, 4}, {4, 0}};
            c.DragHandlePrefab = handle;
        });
    }
    Level level;
};

// The search runs column by column from the left, and from bottom to top within a column. Around
// (2,2) that gives (1,1), (1,2), (1,3), (2,1), the target itself, then (2,3).
TEST_F(FreeMove, AnOccupiedDropIsSentToTheFirstFreeNeighbourInSearchOrder) {
    struct Case {
        std::vector<Vec2> blocked;  // besides the target (2,2)
        Vec2 expected;
    };
    const Case cases[] = {
        {{}, {1, 1}},        // left-down first
        {{{1, 1}}, {1, 2}},  // then left
        {{{1, 1}, {1, 2}, {1, 3}, {2, 1}}, {2, 3}},  // then down is taken, centre is the target: up
    };
    for (const Case& k : cases) {
        auto& element = level.element("Crate", {0.0f, 0.0f});
        // Collects what this round puts on the board, so that the end of the loop can take it away
        // again.
        std::vector<engine::GameObject*> placed{&level.element("Target", {2.0f, 2.0f}).gameObject()};
        for (Vec2 b : k.blocked) placed.push_back(&level.element("Block", b).gameObject());
        auto& c = mover(element);
        int moves = 0;
        c.OnMove.addListener([&] { ++moves; });
        // Snaps to (2,2), the occupied target, so the drop need not be exactly on a cell.
        c.Move({2.1f, 1.9f});
        level.w.stepSeconds(0.3f);
        // Another free cell is a real move: the board follows the picture.
        expectNear(element.Position, k.expected, "board cell");
        expectNear(Level::drawn(element), k.expected, "drawn cell");
        expectNear(c.previousPosition, k.expected, "remembered cell");
        EXPECT_EQ(moves, 1);
        placed.push_back(&element.gameObject());
        placed.push_back(&c.gameObject());
        // All rounds share one level. A block left behind would occupy a cell that the next case
        // expects to be free.
        for (engine::GameObject* object : placed) level.w->DestroyImmediate(*object);
    }
}

// A refused drop one cell away returns to its start instead of searching. The search around (2,1)
// would try the free cell (1,0) first, so ending on (1,1) tells the two outcomes apart.
TEST_F(FreeMove, OneCellOntoAnOccupiedCellGoesBack) {
    LogLines log;
    auto& element = level.element("Crate", {1.0f, 1.0f});
    level.element("Block", {2.0f, 1.0f});
    auto& c = mover(element);
    int moves = 0;
    c.OnMove.addListener([&] { ++moves; });
    c.Move({2.0f, 1.0f});
    level.w.stepSeconds(0.3f);
    expectNear(element.Position, {1, 1}, "board cell");
    expectNear(Level::drawn(element), {1, 1}, "drawn cell");
    EXPECT_EQ(log.count("holy hell"), 1);
    EXPECT_EQ(log.count("wha"), 1);
    // Going back is no move for listeners, although the click still sounds.
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(level.playing("Click"), 1);
}

TEST_F(FreeMove, FreeDropsCommitAndDropsOutsideAreIgnored) {
    auto& element = level.element("Crate", {1.0f, 1.0f});
    auto& c = mover(element);
    int moves = 0;
    c.OnMove.addListener([&] { ++moves; });

    c.Move({4.0f, 4.0f});  // the corner itself is inside
    // Read before the world steps, while the scheduler has had no frame in which to run the
    // request.
    EXPECT_TRUE(level.scheduler->scheduled);
    level.w.stepSeconds(0.3f);
    expectNear(element.Position, {4, 4}, "edge drop");
    c.Move({4.6f, 2.0f});  // rounds to 4.5: outside
    level.w.stepSeconds(0.3f);
    expectNear(element.Position, {4, 4}, "outside drop ignored");
    EXPECT_EQ(moves, 1);
    // The clip lasts one second and only 0.6 seconds have passed, so the first drop's click is
    // still sounding. A count of 1 therefore means that the ignored drop added none.
    EXPECT_EQ(level.playing("Click"), 1);
}

// The drop is two cells away, so the one-cell return does not apply. Around (2,0) the only other
// cell inside the row is (1,0), which is taken too, and the element has to stay at (0,0).
TEST_F(FreeMove, AFullNeighbourhoodNeverLeavesTheElementOnAnother) {
    auto& element = level.element("Crate", {0.0f, 0.0f});
    auto& c = level.build<game::FreeMoveController>("Free", [&](auto& f, auto&) {
        f.controlledObject = &element;
        f.corners = {{0, 0}, {2, 0}, {2, 0}};  // a single row: (0,0) (1,0) (2,0)
    });
    level.element("B1", {1.0f, 0.0f});
    level.element("B2", {2.0f, 0.0f});
    c.Move({2.0f, 0.0f});
    level.w.stepSeconds(0.3f);
    expectNear(element.Position, {0, 0}, "board cell");
    expectNear(Level::drawn(element), {0, 0}, "drawn where the board says");
}

// A frame from (0,0) to (2,1) holds two unit squares, and the dots sit at their centres, half a
// unit in from the edges.
TEST_F(FreeMove, TheFrameIsDrawnWithOneDotPerCell) {
    auto& element = level.element("Crate", {0.0f, 0.0f});
    auto& dot = level.templ("Dot");
    auto& c = level.build<game::FreeMoveController>("Free", [&](auto& f, auto&) {
        f.controlledObject = &element;
        f.corners = {{0, 0}, {2, 1}, {0, 1}, {2, 0}};
        f.visualize = true;
        f.DeltaPoint = &dot;
    });
    (void)c;
    std::vector<Vec2> dots;
    // Dots are found by the template's name. The template itself is detached from the scene, so
    // the expected count of 2 covers the copies alone.
    for (const auto& root : level.w->roots())
        if (root->name() == "Dot") dots.push_back(root->transform().position().xy());
    ASSERT_EQ(dots.size(), 2u);
    expectNear(dots[0], {0.5f, 0.5f}, "first dot");
    expectNear(dots[1], {1.5f, 0.5f}, "second dot");
}

// Follows one drag through its stages: the picture trails the handle and grows to 1.1, while the
// board cell stays at (1,1) until the sixth frame after release.
TEST_F(FreeMove, TheHandleLiftsThePictureAndHandsTheDropOverAfterSixFrames) {
    auto& element = level.element("Crate", {1.0f, 1.0f});
    auto& c = mover(element, true);
    game::PositionDrag* drag = c.dragController.get();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->Constrain->maxX, 4.0f);
    EXPECT_EQ(drag->Snap->offset, (Vec2{1.0f, 1.0f}));

    drag->OnBeginDrag();
    // The handle is now 2 units from the picture, so the first frame closes 0.4 of that and draws
    // it at 1.4.
    drag->SyncWithPosition({3.0f, 1.0f});
    level.w.step();
    EXPECT_NEAR(Level::drawn(element).x, 1.4f, 1e-4f);  // a fifth of the gap
    level.w.stepSeconds(0.3f);
    EXPECT_NEAR(element.gameObject().transform().localScale.x, 1.1f, 1e-4f);
    level.w.step(40);
    EXPECT_NEAR(3.0f - Level::drawn(element).x, 0.0f, 0.025f);  // stops once the fifth rounds to 0

    drag->OnEndDrag();
    // Five frames and then one more pin the delay exactly; a hand-over one frame early or late
    // fails one of the two checks.
    level.w.step(5);
    expectNear(element.Position, {1, 1}, "not yet handed over");
    level.w.step();
    expectNear(element.Position, {3, 1}, "handed over on the sixth frame");
    level.w.stepSeconds(0.3f);
    EXPECT_NEAR(element.gameObject().transform().localScale.x, 1.0f, 1e-4f);
}

TEST_F(FreeMove, ADragCutShortPutsThePictureBackOnTheElementsCell) {
    auto& element = level.element("Crate", {1.0f, 1.0f});
    auto& c = mover(element, true);
    game::PositionDrag* drag = c.dragController.get();
    drag->OnBeginDrag();
    drag->SyncWithPosition({3.0f, 1.0f});
    level.w.step(10);
    drag->OnEndDrag();
    level.w.step(2);
    // Only two of the six frames have passed, so the drop is still pending when its handle is
    // switched off. Picture, handle and scale must all return, since the board cell never changed.
    drag->gameObject().SetActive(false);  // the hand-over is dropped
    level.w.step(10);
    expectNear(element.Position, {1, 1}, "board cell");
    expectNear(Level::drawn(element), {1, 1}, "drawn cell");
    expectNear(drag->handlePosition(), {1, 1}, "handle");
    EXPECT_NEAR(element.gameObject().transform().localScale.x, 1.0f, 1e-4f);
}

// Once clicks are held (the confirmed win, a panel) a free piece keeps its cell: a drag that
// begins then lifts nothing, and a drop still settling when they are held is not handed over.
TEST_F(FreeMove, HeldClicksKeepTheBoardAsItIs) {
    for (const bool heldBeforeTheDrag : {true, false}) {
        SCOPED_TRACE(heldBeforeTheDrag ? "held before the drag" : "held while the drop settles");
        // The first round's element stays in the level, so the second round works in another row,
        // where the two cannot block each other.
        const float row = heldBeforeTheDrag ? 1.0f : 3.0f;
        auto& element = level.element(heldBeforeTheDrag ? "Crate" : "Box", {1.0f, row});
        auto& c = mover(element, true);
        game::PositionDrag* drag = c.dragController.get();
        ASSERT_NE(drag, nullptr);
        if (heldBeforeTheDrag) game::GameData::RequestClickPermissionChange(7, false);
        drag->OnBeginDrag();
        drag->SyncWithPosition({3.0f, row});
        level.w.step(10);
        drag->OnEndDrag();
        level.w.step(2);
        // In the second round this comes two frames after release, inside the six-frame wait, so
        // the drop has been made but not handed over.
        game::GameData::RequestClickPermissionChange(7, false);
        level.w.stepSeconds(0.5f);
        expectNear(element.Position, {1, row}, "board cell");
        expectNear(Level::drawn(element), {1, row}, "drawn cell");
        expectNear(drag->handlePosition(), {1, row}, "handle");
        EXPECT_NEAR(element.gameObject().transform().localScale.x, 1.0f, 1e-4f);
        game::GameData::RevertClickPermission(7);
    }
}

}  // namespace
}  // namespace maniptest
