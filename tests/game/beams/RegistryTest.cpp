/*
 * Checks how the obstacle registry finds the element at a point, how it builds the border walls,
 * where a beam stops at a solid obstacle, and when the recalculation scheduler calls its clients.
 * Each test builds its own Board, places elements by name and position, then queries it directly
 * or steps it frame by frame. The random-board test holds the registry's answers against
 * scanRegistry, so a change to the matching rules has to be made in both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Random.h"
#include "game/beams/IRecalculatable.h"
#include "game/beams/SteamObstacle.h"
#include "tests/game/beams/BoardFixture.h"
#include "tests/game/beams/RegistryScan.h"

namespace {

using boardtest::Board;
using boardtest::LogCapture;
using boardtest::askRegistry;
using boardtest::scanRegistry;
using engine::Vec2;
using game::AObstacle;
using game::SolidObstacle;

TEST(ObstacleContainerTest, TheHighestPriorityWinsACellAndTiesGoToTheFirstRegistered) {
    Board b;
    auto& low = b.place<SolidObstacle>("low", {1, 2}, {}, 6, [](SolidObstacle& s) { s.priority = 2; });
    auto& high = b.place<SolidObstacle>("high", {1, 2}, {}, 6, [](SolidObstacle& s) { s.priority = 5; });
    auto& first = b.place<SolidObstacle>("first", {4, 0});
    b.place<SolidObstacle>("second", {4, 0});
    AObstacle* found = nullptr;
    // A probe matches within a tolerance around the element: 0.09 off in x and 0.05 off in y still
    // hits, while 0.1 off in x misses and clears found to null.
    EXPECT_TRUE(b.obstacles->checkIfObstacle({1.09f, 1.95f}, found));
    EXPECT_EQ(found, &high);
    EXPECT_FALSE(b.obstacles->checkIfObstacle({1.1f, 2}, found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(b.obstacles->checkIfObstacle({4, 0}, found));
    EXPECT_EQ(found, &first);

    high.isActive = false;
    EXPECT_FALSE(b.obstacles->checkIfObstacle({1, 2}, found)) << "a switched-off winner frees the cell for beams";
    EXPECT_EQ(found, &high) << "but is still the element found there";
    // Leaving out the winner is what uncovers the element below it; without the list, the inactive
    // one at priority 5 keeps hiding the one at 2.
    AObstacle* const except[] = {&high};
    EXPECT_TRUE(b.obstacles->checkIfObstacle({1, 2}, found, except));
    EXPECT_EQ(found, &low);
}

TEST(ObstacleContainerTest, TheMoversFormIgnoresBeamMarkers) {
    Board b;
    auto& knee = b.place<game::LaserKnee>("knee", {1, 0});
    AObstacle* found = nullptr;
    EXPECT_TRUE(b.obstacles->checkIfObstacle({1, 0}, found));
    EXPECT_EQ(found, &knee);
    // Same point, same marker: with the third argument true the marker is passed over, and found
    // is cleared rather than left at the knee from the call before.
    EXPECT_FALSE(b.obstacles->checkIfObstacle({1, 0}, found, true, {}));
    EXPECT_EQ(found, nullptr);
}

// The lattice index against the plain walk over every element, on crowded random boards whose
// elements share cells, stand off the lattice, switch off and on, move by writing their
// position (as movers do), leave and join; probed on and between the lattice cells.
TEST(ObstacleContainerTest, TheLatticeIndexAnswersAsAWalkOverEveryElementOnRandomBoards) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Board b;
        engine::Random random(seed);
        std::vector<AObstacle*> placed;
        auto anywhere = [&]() -> Vec2 {
            // The upper bound of an integer range is left out, so this gives 13 half-unit steps
            // from -3 to 3 per axis. Sixty elements on 169 points make shared cells common.
            Vec2 p{random.range(-6, 7) * 0.5f, random.range(-6, 7) * 0.5f};
            // Four draws in ten disturb the point: a shift of up to 0.3, one just inside the 0.1
            // tolerance, a NaN x, and an x too large for a 32-bit cell number.
            const int off = random.range(0, 10);
            if (off == 0) p.x += random.range(-0.3f, 0.3f);
            if (off == 1) p.y += 0.0999f;
            if (off == 2) p = {std::numeric_limits<float>::quiet_NaN(), p.y};
            if (off == 3) p.x = 1.0e12f;
            return p;
        };
        auto add = [&](int i) {
            const Vec2 at = anywhere();
            const std::string name = "e" + std::to_string(i);
            // Only priorities 0, 1 and 2 occur, so ties are frequent and the order of registration
            // has to decide many cells.
            auto setup = [&](AObstacle& e) { e.priority = static_cast<uint8_t>(random.range(0, 3)); };
            switch (random.range(0, 3)) {
                case 0: placed.push_back(&b.place<SolidObstacle>(name, at, {1, 0}, 6, setup)); break;
                case 1: placed.push_back(&b.place<game::LaserKnee>(name, at, {}, 6, setup)); break;
                default: placed.push_back(&b.place<game::SteamObstacle>(name, at, {}, 6, setup)); break;
            }
            placed.back()->Position = at;  // the transform keeps no NaN; the element may
        };
        for (int i = 0; i < 60; ++i) add(i);
        for (int round = 0; round < 6; ++round) {
            for (int k = 0; k < 10; ++k) {
                AObstacle* e = placed[static_cast<size_t>(random.range(0, static_cast<int>(placed.size())))];
                switch (random.range(0, 4)) {
                    case 0: e->Position = anywhere(); break;
                    case 1: e->isActive = !e->isActive; break;
                    case 2: e->gameObject().SetActive(!e->gameObject().activeSelf()); break;
                    default:
                        // Taken out of the list before it is destroyed, so that no later draw or
                        // exception list picks up a dangling pointer; add then brings the count
                        // back to 60.
                        std::erase(placed, e);
                        b.w->DestroyImmediate(e->gameObject());
                        add(100 * (round + 1) + k);
                        break;
                }
            }
            AObstacle* const except[] = {placed[0], placed[1]};
            // An eighth is exact in binary, so both loops land on 3.5 and on each half-unit point,
            // with three probes between neighbours.
            for (float y = -3.5f; y <= 3.5f; y += 0.125f)
                for (float x = -3.5f; x <= 3.5f; x += 0.125f) {
                    const Vec2 p{x, y};
                    ASSERT_EQ(askRegistry(*b.obstacles, p), scanRegistry(p)) << x << "," << y;
                    ASSERT_EQ(askRegistry(*b.obstacles, p, true, except), scanRegistry(p, true, except)) << x << "," << y;
                }
            for (Vec2 p : {Vec2{1.0e12f, 0}, Vec2{std::numeric_limits<float>::quiet_NaN(), 0}})
                EXPECT_EQ(askRegistry(*b.obstacles, p), scanRegistry(p));
        }
    }
}

TEST(ObstacleContainerTest, TheBorderPutsOneWallOnEveryBorderCell) {
    Board b;
    auto& wallTemplate = b.w->createDetached("Border");
    wallTemplate.AddComponent<SolidObstacle>().myTransform.reset(&wallTemplate);
    b.obstacles->BorderObject.reset(&wallTemplate);
    b.obstacles->corner1 = {0, 2};
    b.obstacles->corner2 = {3, 2};
    b.obstacles->corner3 = {3, 0};
    b.obstacles->corner4 = {0, 0};
    b.obstacles->BorderRadius = 0.1f;
    b.obstacles->BorderNormalRadius = 0.2f;
    b.obstacles->BorderDiagonalRadius_X = 0.3f;
    b.obstacles->BorderDiagonalRadius_Y = 0.4f;
    b.obstacles->UpdateCorners();
    // The sides are 3 and 2 long with a wall at each half unit: 2 * (6 + 4) = 20, which holds only
    // if each corner is placed once.
    ASSERT_EQ(b.obstacles->obstacles->size(), 20u);
    AObstacle* found = nullptr;
    for (Vec2 cell : {Vec2{0, 2}, Vec2{3, 2}, Vec2{3, 0}, Vec2{0, 0}, Vec2{1.5f, 2}, Vec2{3, 1}}) {
        EXPECT_TRUE(b.obstacles->checkIfObstacle(cell, found)) << cell.x << "," << cell.y;
    }
    // A wall on the horizontal side takes the X diagonal radius, one on the vertical side the Y
    // one.
    b.obstacles->checkIfObstacle({1.5f, 2}, found);
    EXPECT_FLOAT_EQ(static_cast<SolidObstacle*>(found)->DiagonalRadius, 0.3f);
    b.obstacles->checkIfObstacle({3, 1}, found);
    EXPECT_FLOAT_EQ(static_cast<SolidObstacle*>(found)->DiagonalRadius, 0.4f);
    EXPECT_FLOAT_EQ(static_cast<SolidObstacle*>(found)->NormalRadius, 0.2f);
}

TEST(ObstacleContainerTest, CornersThatNeverMeetStopTheBorderWithAWarning) {
    LogCapture log;
    Board b;
    auto& wallTemplate = b.w->createDetached("Border");
    wallTemplate.AddComponent<SolidObstacle>().myTransform.reset(&wallTemplate);
    b.obstacles->BorderObject.reset(&wallTemplate);
    b.obstacles->corner1 = {0, 2};
    b.obstacles->corner2 = {-3, 2};  // to the left: the top walk steps right and never meets it
    b.obstacles->corner3 = {-3, 0};
    b.obstacles->corner4 = {0, 0};
    b.obstacles->UpdateCorners();
    EXPECT_GE(log.countContaining("never reaches its corner"), 1u);
    b.w.step(2);
}

TEST(ObstacleContainerTest, TheThreeRadiusRuleStopsBeamsShortOfAWall) {
    Board b;
    auto& wall = b.place<SolidObstacle>("wall", {2, 0}, {1, 0}, 6, [](SolidObstacle& s) {
        s.Radius = 0.5f;
        s.NormalRadius = 0.25f;
        s.DiagonalRadius = 0.1f;
    });
    EXPECT_EQ(wall.GetHitPosition({1, 0}), (Vec2{1.5f, 0})) << "along the facing";
    EXPECT_EQ(wall.GetHitPosition({0, -1}), (Vec2{2, 0.25f})) << "across the facing";
    // The distance is measured along the beam's normalised direction: 0.1 / sqrt(2) is about
    // 0.0707, so x ends near 1.9293. Without normalising it would be 1.9.
    const Vec2 diagonal = wall.GetHitPosition({1, 1});
    EXPECT_NEAR(diagonal.x, 2 - 0.1f / std::sqrt(2.0f), 1e-5f);
}

// Counts recalculations; can be switched off.
class Counter : public engine::Component, public game::IRecalculatable {
    HL_OBJECT(Counter)
public:
    int count = 0;
    bool off = false;
    // Runs inside Recalculate, after the count has gone up, so a test can act while the scheduler
    // is in the middle of its loop.
    std::function<void()> during;
    bool isDisabled() override { return off; }
    void Recalculate() override {
        ++count;
        if (during) during();
    }
};

}  // namespace

#include "engine/reflect/TypeBuilder.h"
namespace {
HL_REGISTER_OBJECT(Counter, engine::Component) {}

TEST(ModifiableObjectsContainerTest, FirstRecalculationComesTwoFramesAfterTheSchedulerStarts) {
    Board b;
    auto& counter = b.w.makeWith<Counter>("counter");
    b.scheduler->add(counter);
    b.w.step(2);
    EXPECT_EQ(counter.count, 0);
    b.w.step();
    EXPECT_EQ(counter.count, 1);
}

TEST(ModifiableObjectsContainerTest, RequestsWithinAFrameMergeAndRequestsDuringTheLoopAreDropped) {
    Board b;
    auto& counter = b.w.makeWith<Counter>("counter");
    auto& off = b.w.makeWith<Counter>("off");
    off.off = true;
    b.scheduler->add(counter);
    b.scheduler->add(off);
    // Long enough for the start-up recalculation to be over, so the later counts come from the
    // requests alone.
    b.w.step(5);
    ASSERT_EQ(counter.count, 1);
    // Hooked up only now, so that the request from inside the loop is made during the second
    // recalculation.
    counter.during = [&] { b.scheduler->RecalculateAll(); };
    for (int i = 0; i < 3; ++i) b.scheduler->RecalculateAll();
    b.w.step();
    EXPECT_EQ(counter.count, 2);
    // A request that had been put off instead of dropped would raise the count within these
    // frames.
    b.w.step(3);
    EXPECT_EQ(counter.count, 2) << "the request made inside the loop was merged into the running one";
    EXPECT_EQ(off.count, 0);
    EXPECT_EQ(b.scheduler->ModifiableObjects->size(), 3u) << "the beam manager, the counter and the switched-off one";
}

}  // namespace
