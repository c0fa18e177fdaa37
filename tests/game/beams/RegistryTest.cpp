#include <gtest/gtest.h>

#include "game/beams/IRecalculatable.h"
#include "tests/game/beams/BoardFixture.h"

namespace {

using boardtest::Board;
using boardtest::LogCapture;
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
    EXPECT_TRUE(b.obstacles->checkIfObstacle({1.09f, 1.95f}, found));
    EXPECT_EQ(found, &high);
    EXPECT_FALSE(b.obstacles->checkIfObstacle({1.1f, 2}, found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(b.obstacles->checkIfObstacle({4, 0}, found));
    EXPECT_EQ(found, &first);

    high.isActive = false;
    EXPECT_FALSE(b.obstacles->checkIfObstacle({1, 2}, found)) << "a switched-off winner frees the cell for beams";
    EXPECT_EQ(found, &high) << "but is still the element found there";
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
    EXPECT_FALSE(b.obstacles->checkIfObstacle({1, 0}, found, true, {}));
    EXPECT_EQ(found, nullptr);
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
    ASSERT_EQ(b.obstacles->obstacles->size(), 20u);
    AObstacle* found = nullptr;
    for (Vec2 cell : {Vec2{0, 2}, Vec2{3, 2}, Vec2{3, 0}, Vec2{0, 0}, Vec2{1.5f, 2}, Vec2{3, 1}}) {
        EXPECT_TRUE(b.obstacles->checkIfObstacle(cell, found)) << cell.x << "," << cell.y;
    }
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
    const Vec2 diagonal = wall.GetHitPosition({1, 1});
    EXPECT_NEAR(diagonal.x, 2 - 0.1f / std::sqrt(2.0f), 1e-5f);
}

// Counts recalculations; can be switched off.
class Counter : public engine::Component, public game::IRecalculatable {
    HL_OBJECT(Counter)
public:
    int count = 0;
    bool off = false;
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
    b.w.step(5);
    ASSERT_EQ(counter.count, 1);
    counter.during = [&] { b.scheduler->RecalculateAll(); };
    for (int i = 0; i < 3; ++i) b.scheduler->RecalculateAll();
    b.w.step();
    EXPECT_EQ(counter.count, 2);
    b.w.step(3);
    EXPECT_EQ(counter.count, 2) << "the request made inside the loop was merged into the running one";
    EXPECT_EQ(off.count, 0);
    EXPECT_EQ(b.scheduler->ModifiableObjects->size(), 3u) << "the beam manager, the counter and the switched-off one";
}

}  // namespace
