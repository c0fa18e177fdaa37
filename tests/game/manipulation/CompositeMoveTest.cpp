/*
 * Moves and turns elements made of several parts and checks that the cells held on the board and
 * the places drawn stay together. A controller acts on the centre or carrier, the world is stepped
 * while the picture moves, and then both places are compared. Rails and free moves are told of the
 * other parts through ObjectsToUpdate; the turn is given no such list.
 */
#include <gtest/gtest.h>

#include "game/beams/BlackHole.h"
#include "game/beams/BlackHolePoint.h"
#include "game/beams/PlatformPoint.h"
#include "game/beams/SteamObstacle.h"
#include "game/manipulation/FreeMoveController.h"
#include "game/manipulation/PositionController.h"
#include "game/manipulation/RotationController.h"
#include "tests/game/manipulation/ManipFixture.h"

namespace maniptest {
namespace {

// A hole or a platform centred at (1,1), with cells at three offsets drawn as children of the
// centre's object, as the board templates author them.
struct Composite {
    // The tree is built detached and attached in one go, so links and facing are set before the
    // parts join the world. The cells start on (0,1), (2,1) and (2,2). The members are plain
    // pointers into the level's world, so a Composite must not be used after its Level is gone.
    Composite(Level& level, bool hole) {
        auto& object = level.w->createDetached(hole ? "hole" : "platform");
        object.transform().localPosition = {1, 1, 0};
        if (hole) centre = &object.AddComponent<game::BlackHole>();
        else centre = &object.AddComponent<game::SolidObstacle>();
        centre->myTransform = &object;
        centre->Rotation = {1, 0};
        for (Vec2 offset : {Vec2{-1, 0}, Vec2{1, 0}, Vec2{1, 1}}) {
            auto& cell = level.w->createDetached("cell");
            cell.setParent(&object, false);
            cell.transform().localPosition = {offset.x, offset.y, 0};
            game::AObstacle* point;
            if (hole) {
                auto& p = cell.AddComponent<game::BlackHolePoint>();
                p.center = centre;
                point = &p;
            } else {
                auto& p = cell.AddComponent<game::PlatformPoint>();
                p.center = centre;
                point = &p;
            }
            point->myTransform = &cell;
            // points and offsets grow together: entry i of one belongs to entry i of the other,
            // and expectCellsAround() relies on it.
            points.push_back(point);
            offsets.push_back(offset);
        }
        level.w->attach(object);
    }
    // The centre is left out, as a controller holds it apart in controlledObject.
    std::vector<engine::Ref<game::AObstacle>> dependants() const {
        return {points.begin(), points.end()};
    }
    // Position is the cell the board works with, while the drawn place comes from the transforms.
    // One can be right while the other is not, so both are compared.
    void expectCellsAround(Vec2 at) const {
        for (size_t i = 0; i < points.size(); ++i) {
            expectNear(points[i]->Position, at + offsets[i], "board cell");
            expectNear(Level::drawn(*points[i]), at + offsets[i], "drawn cell");
        }
    }
    game::AObstacle* centre = nullptr;
    std::vector<game::AObstacle*> points;
    std::vector<Vec2> offsets;
};

TEST(CompositeMoveTest, MovingTheCentreCarriesEveryCellOfAHoleOrAPlatform) {
    for (bool hole : {true, false}) {
        SCOPED_TRACE(hole ? "black hole" : "platform");
        {
            Level level;
            Composite c(level, hole);
            auto& rail = level.build<game::PositionController>("rail", [&](auto& r, auto&) {
                r.controlledObject = c.centre;
                // The goal (2,1) is where the group's own right-hand cell stands, so its own parts
                // must not block the move. The cells end on (1,1), (3,1) and (3,2).
                r.possiblePositions = {{1, 1}, {2, 1}};
                r.ObjectsToUpdate = c.dependants();
            });
            level.w.step(3);
            rail.Move();
            level.w.stepSeconds(0.5f);
            expectNear(c.centre->Position, {2, 1}, "centre");
            c.expectCellsAround({2, 1});
        }
        {
            Level level;
            Composite c(level, hole);
            auto& free = level.build<game::FreeMoveController>("free", [&](auto& f, auto&) {
                f.controlledObject = c.centre;
                // The corners span 0 to 4 on both axes. Dropped at (3,2), the group takes (2,2),
                // (4,2) and (4,3), which lie within them.
                f.corners = {{0, 0}, {4, 4}, {0, 4}, {4, 0}};
                f.ObjectsToUpdate = c.dependants();
            });
            level.w.step(3);
            free.Move({3, 2});
            level.w.stepSeconds(0.5f);
            expectNear(c.centre->Position, {3, 2}, "centre");
            c.expectCellsAround({3, 2});
        }
    }
}

TEST(CompositeMoveTest, AGroupLandsOnlyWhereEveryCellItWouldTakeIsFree) {
    {
        Level level;
        Composite c(level, false);
        level.element("block", {4, 2});  // where the cell at (1,1) from the centre would go
        auto& rail = level.build<game::PositionController>("rail", [&](auto& r, auto&) {
            r.controlledObject = c.centre;
            // At (3,1) the centre would be free, and two cells could take (2,1) and (4,1), but the
            // third needs (4,2). One taken cell refuses the whole step.
            r.possiblePositions = {{1, 1}, {3, 1}};
            r.ObjectsToUpdate = c.dependants();
        });
        level.w.step(3);
        rail.Move();
        level.w.stepSeconds(0.8f);
        EXPECT_EQ(rail.currentPosition, 0) << "refused: a cell would land on the block";
        c.expectCellsAround({1, 1});
    }
    {
        Level level;
        Composite c(level, false);
        level.element("block", {3, 3});
        auto& free = level.build<game::FreeMoveController>("free", [&](auto& f, auto&) {
            f.controlledObject = c.centre;
            f.corners = {{0, 0}, {4, 4}, {0, 4}, {4, 0}};
            f.ObjectsToUpdate = c.dependants();
        });
        level.w.step(3);
        free.Move({2, 2});  // its cell at (1,1) from the centre would take the block's cell
        level.w.stepSeconds(0.5f);
        // A free move looks for another place where a rail refuses. Left-down of (2,2) is (1,1),
        // where the platform began, so cells held by its own parts count as free.
        expectNear(c.centre->Position, {1, 1}, "the first free cell of the search: left-down");
        c.expectCellsAround({1, 1});
    }
}

TEST(CompositeMoveTest, TurningTheCentreTurnsItsCellsRoundIt) {
    for (bool hole : {true, false}) {
        SCOPED_TRACE(hole ? "black hole" : "platform");
        Level level;
        Composite c(level, hole);
        // No dependants are listed here: the cells have to follow the turn through their links to
        // the centre.
        auto& turn = c.centre->gameObject().AddComponent<game::RotationController>();
        turn.controlledObject = c.centre;
        // An entry pairs the drawn angle in degrees with the facing on the board. The first
        // matches the facing (1,0) that Composite sets, so Rotate() goes on to 90 degrees and
        // (0,1).
        turn.possibleRotations = {{{0, 0, 0}, {1, 0}}, {{0, 0, 90}, {0, 1}}};
        level.w.step(3);
        turn.Rotate();
        level.w.stepSeconds(0.5f);
        // A quarter turn takes (x, y) to (-y, x). Round the centre at (1,1) the cells come to
        // (1,0), (1,2) and (0,2).
        const Vec2 turned[] = {{0, -1}, {0, 1}, {-1, 1}};  // (-1,0), (1,0), (1,1) a quarter turn on
        for (size_t i = 0; i < c.points.size(); ++i) {
            expectNear(c.points[i]->Position, Vec2{1, 1} + turned[i], "board cell");
            expectNear(Level::drawn(*c.points[i]), Vec2{1, 1} + turned[i], "drawn cell");
        }
        if (!hole) {
            // A later move keeps the turned shape.
            auto& rail = level.build<game::PositionController>("rail", [&](auto& r, auto&) {
                r.controlledObject = c.centre;
                r.possiblePositions = {{1, 1}, {2, 1}};
                // The rail has to carry the cells by their turned offsets, to (2,0), (2,2) and
                // (1,2). The offsets they were built with would give (1,1), (3,1) and (3,2).
                r.ObjectsToUpdate = c.dependants();
            });
            rail.Move();
            level.w.stepSeconds(0.5f);
            for (size_t i = 0; i < c.points.size(); ++i) expectNear(c.points[i]->Position, Vec2{2, 1} + turned[i], "moved cell");
        }
    }
}

// A part drawn on its carrier (a wall riding on a moved piece) reads its cell from where it is
// drawn: it must be registered on the cell it lands on with the move, not the one it left.
TEST(CompositeMoveTest, APartRidingOnTheMovedPieceIsRegisteredWhereItLands) {
    // Both movers take the carrier from (0,0) to (2,0), so the part hanging at (0,1) from it must
    // land on (2,1).
    for (bool rail : {true, false}) {
        SCOPED_TRACE(rail ? "rail step" : "free-move drop");
        Level level;
        auto& carrier = level.element("carrier", {0, 0});
        auto& partObject = level.w->createDetached("part");
        partObject.transform().localPosition = {0, 1, 0};
        auto& part = partObject.AddComponent<game::SolidObstacle>();
        part.myTransform = &partObject;
        level.w->attach(partObject, &carrier.gameObject());
        // The part has no center link as a platform cell has. Its parent carries the drawing, and
        // this list tells the mover to register it again.
        const std::vector<engine::Ref<game::AObstacle>> riders{engine::Ref<game::AObstacle>(&part)};
        level.w.step(3);
        if (rail) {
            auto& mover = level.build<game::PositionController>("rail", [&](auto& r, auto&) {
                r.controlledObject = &carrier;
                r.possiblePositions = {{0, 0}, {2, 0}};
                r.ObjectsToUpdate = riders;
            });
            mover.Move();
        } else {
            auto& mover = level.build<game::FreeMoveController>("free", [&](auto& f, auto&) {
                f.controlledObject = &carrier;
                f.corners = {{0, 0}, {4, 4}, {0, 4}, {4, 0}};
                f.ObjectsToUpdate = riders;
            });
            mover.Move({2, 0});
        }
        // Registered at once, before the picture has moved: the next recalculation sees it there.
        expectNear(part.Position, {2, 1}, "registered cell right after the move");
        level.w.stepSeconds(0.5f);
        expectNear(part.Position, {2, 1}, "registered cell");
        expectNear(Level::drawn(part), {2, 1}, "drawn cell");
        game::AObstacle* found = nullptr;
        // Looking the cells up among the obstacles shows what Position alone cannot: that the new
        // cell was entered and the old one released.
        EXPECT_TRUE(level.obstacles->checkIfObstacle({2, 1}, found));
        EXPECT_EQ(found, &part) << "the landed cell holds the part";
        EXPECT_FALSE(level.obstacles->checkIfObstacle({0, 1}, found)) << "the cell it left is free";
    }
}

TEST(CompositeMoveTest, ElementsMayBeMovedIntoSteam) {
    Level level;
    // The steam stands on the rail's goal cell. A solid block there would refuse the step, as in
    // the group test, but steam does not.
    auto& steam = level.build<game::SteamObstacle>("steam", [](auto& s, auto& object) {
        object.transform().localPosition = {1, 0, 0};
        s.myTransform = &object;
    });
    auto& wall = level.element("wall", {0, 0});
    auto& rail = level.build<game::PositionController>("rail", [&](auto& r, auto&) {
        r.controlledObject = &wall;
        r.possiblePositions = {{0, 0}, {1, 0}};
    });
    rail.Move();
    level.w.stepSeconds(0.5f);
    expectNear(wall.Position, steam.Position, "moved onto the steam's cell");
    // The index moves on when a step is accepted, so 1 confirms that the wall now shares (1,0)
    // with the steam.
    EXPECT_EQ(rail.currentPosition, 1);
}

}  // namespace
}  // namespace maniptest
