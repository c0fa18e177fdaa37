/*
 * Drives rotation controllers through scripted presses and checks the index they land on, the
 * facing vector they hand to the element and the angle of its picture. A list of angles in degrees
 * becomes orientations, the fixture builds a controller around an element, and the tests then turn
 * it by step, by vector or through a controller it follows. The index into possibleRotations is
 * the state the checks share: facing and picture are compared with the entry it selects. Picture
 * angles are read after the level has been stepped, not straight after the press.
 */
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "game/manipulation/RotationController.h"
#include "game/manipulation/RotationLimitsVizualizer.h"
#include "tests/game/manipulation/ManipFixture.h"

namespace maniptest {
namespace {

// Takes degrees and pairs each angle with a vector whose parts are rounded to -1, 0 or 1.
// Diagonals therefore are not unit length: 45 gives cos and sin of about 0.707, which round to (1,
// 1), while 90 gives (0, 1).
std::vector<game::AssociatedVector> orientations(std::vector<float> angles) {
    std::vector<game::AssociatedVector> out;
    for (float z : angles) {
        const float r = z * 3.14159265f / 180.0f;
        // Without the rounding, the cosine of 90 degrees would come out as a tiny non-zero float
        // instead of 0. The angle itself is stored as given, so 350 and -1 are not normalised.
        out.push_back({{0.0f, 0.0f, z}, {std::round(std::cos(r)), std::round(std::sin(r))}});
    }
    return out;
}

class Turning : public ::testing::Test {
protected:
    // The extra callback runs last, after the element and its orientations are set, so a test can
    // add to or override either of them while the controller is still being built.
    game::RotationController& turner(game::AObstacle& element, std::vector<float> angles,
                                     const std::function<void(game::RotationController&)>& extra = {}) {
        return level.build<game::RotationController>(element.gameObject().name() + "-turn", [&](auto& c, auto&) {
            c.controlledObject = &element;
            c.possibleRotations = orientations(std::move(angles));
            if (extra) extra(c);
        });
    }
    float pictureZ(game::AObstacle& element) { return element.gameObject().transform().localEulerAngles.z; }
    Level level;
};

// The three-entry list turns back at its end, so the presses give 1, 2, 1, 0, 1. The eight-entry
// list covers the circle in steps of 45, so the press after index 7 goes on to 0 instead of back
// to 6.
TEST_F(Turning, ShortListsShuttleAndFullCirclesWrap) {
    struct Case {
        std::vector<float> angles;
        std::vector<int> presses;
    };
    const Case cases[] = {
        {{0, 90, 180}, {1, 2, 1, 0, 1}},
        {{0, 45, 90, 135, 180, 225, 270, 315}, {1, 2, 3, 4, 5, 6, 7, 0, 1}},
    };
    for (const Case& c : cases) {
        auto& element = level.element("Mirror", {0.0f, 0.0f});
        auto& t = turner(element, c.angles);
        for (int expected : c.presses) {
            t.Rotate();
            EXPECT_TRUE(level.scheduler->scheduled);
            level.w.stepSeconds(0.2f);
            ASSERT_EQ(t.currentRotation, expected) << c.angles.size() << " orientations";
            expectNear(element.Rotation, t.possibleRotations[static_cast<size_t>(expected)].directionalVector, "facing");
            EXPECT_NEAR(pictureZ(element), c.angles[static_cast<size_t>(expected)], 1e-3f);
        }
        // Both cases share one level and reuse the name "Mirror". The controller goes first
        // because it points at the element.
        level.w->DestroyImmediate(t.gameObject());
        level.w->DestroyImmediate(element.gameObject());
    }
}

TEST_F(Turning, TheArcShowsTheSweepAndItsDirection) {
    struct Case {
        std::vector<float> angles;
        int sweep;
        bool flipped;
    };
    // {350, 10} crosses zero: 10 - 350 is -340, and adding 360 gives 20. The eight-entry list
    // spans only 315 from first to last but counts as the whole circle. Only the falling list {90,
    // 0} is not flipped.
    const Case cases[] = {
        {{0, 90, 180}, 180, true},
        {{350, 10}, 20, true},
        {{90, 0}, 90, false},
        {{0, 45, 90, 135, 180, 225, 270, 315}, 360, true},
    };
    for (const Case& c : cases) {
        auto& element = level.element("Mirror", {0.0f, 0.0f});
        auto& t = turner(element, c.angles);
        EXPECT_EQ(t.sweep(), c.sweep);
        EXPECT_EQ(t.arcFlipped(), c.flipped);
    }
}

TEST_F(Turning, TheIndicatorPicksItsPictureAndStaysAnchoredAtTheFirstOrientation) {
    auto& element = level.element("Mirror", {0.0f, 0.0f});
    auto& arcTemplate = level.templ("Arc");
    auto& image = arcTemplate.AddComponent<engine::SpriteRenderer>();
    auto& arcTurn = arcTemplate.AddComponent<game::RotationController>();
    arcTurn.possibleRotations = orientations({0, 90, 180, 270});
    auto& arc = arcTemplate.AddComponent<game::RotationLimitsVizualizer>();
    arc.RotController = &arcTurn;
    arc.limitsVizImage = &image;
    arc.rotSprites = {{90, "arc90"}, {180, "arc180"}, {180, "arc180b"}};

    // From 90 to 270 the sweep is 180, which two of the three sprite entries match.
    auto& t = turner(element, {90, 180, 270}, [&](game::RotationController& c) {
        c.Visualize = true;
        c.RotationLimitsVizualizer = &arcTemplate;
        c.RotationLimitsVizualizerPlace = &element.gameObject();
    });
    auto* shown = element.gameObject().GetComponentInChildren<game::RotationLimitsVizualizer>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->limitsVizImage->sprite, "arc180b");  // the last matching entry stands
    EXPECT_TRUE(shown->limitsVizImage->flipX);
    // The element moves on to 180, but the indicator's own controller has to stay at 90, which is
    // index 1 in its separate list.
    t.Rotate();
    EXPECT_EQ(shown->RotController->currentRotation, 1);  // facing (0,1), orientation 0's direction
}

TEST_F(Turning, FollowersTakeTheLeadersIndexWhateverTheirOwnOrder) {
    auto& leader = level.element("Leader", {0.0f, 0.0f});
    auto& follower = level.element("Follower", {2.0f, 0.0f});
    // The follower's controller is built first because the leader's setup takes its address. Two
    // presses bring the leader to index 2, which is 180 in its own list but 0 in the follower's,
    // hence the facing (1, 0).
    auto& second = turner(follower, {180, 90, 0});
    auto& first = turner(leader, {0, 90, 180}, [&](game::RotationController& c) {
        c.additionalAffectedObjects = {&second};
    });
    first.Rotate();
    first.Rotate();
    level.w.stepSeconds(0.2f);
    EXPECT_EQ(second.currentRotation, 2);
    expectNear(follower.Rotation, {1, 0}, "follower facing");
    EXPECT_NEAR(pictureZ(follower), 0.0f, 1e-3f);
}

// Two controllers authored to follow each other once turned one another until the stack ran out.
TEST_F(Turning, ControllersThatFollowEachOtherTurnOnceEach) {
    auto& a = level.element("A", {0.0f, 0.0f});
    auto& b = level.element("B", {2.0f, 0.0f});
    auto& first = turner(a, {0, 90, 180});
    auto& second = turner(b, {0, 90, 180}, [&](game::RotationController& c) { c.additionalAffectedObjects = {&first}; });
    // The ring can be closed only once both controllers exist.
    first.additionalAffectedObjects = {&second};
    int turns = 0;
    // Counting the event tells one turn from several that happen to end on the same index.
    second.OnRotated.addListener([&] { ++turns; });
    first.Rotate();
    EXPECT_EQ(first.currentRotation, 1);
    EXPECT_EQ(second.currentRotation, 1);
    EXPECT_EQ(turns, 1);
    second.Rotate();
    EXPECT_EQ(first.currentRotation, 2) << "the ring still leads from either end";
    EXPECT_EQ(second.currentRotation, 2);
}

TEST_F(Turning, ReDerivingTheIndexToleratesAFullTurn) {
    auto& element = level.element("Mirror", {0.0f, 0.0f});
    // The three angles round to different vectors, (0, 1), (1, 0) and (1, 1), so a lookup by
    // vector has one answer.
    auto& t = turner(element, {90, -1, 45});
    // The transform says 359 while the list says -1, a full turn apart. Asking for the current
    // rotation also writes the index it finds, which is checked next.
    element.gameObject().transform().localEulerAngles = {0, 0, 359};
    expectNear(t.getCurrentRotation(), t.possibleRotations[1].directionalVector, "facing of -1");
    EXPECT_EQ(t.currentRotation, 1);
    // (0, 5) points the same way as the entry for 90, yet it does not select index 0: the vector
    // has to match, not just its direction.
    t.Rotate({0.0f, 5.0f});  // no such facing
    EXPECT_EQ(t.currentRotation, 1);
    t.Rotate(t.possibleRotations[2].directionalVector);
    EXPECT_EQ(t.currentRotation, 2);
}

TEST_F(Turning, ASingleOrientationNeverTurns) {
    auto& element = level.element("Mirror", {0.0f, 0.0f});
    auto& t = turner(element, {90});
    // Neither the plain press nor the one with a number may schedule anything, unlike a press on a
    // longer list.
    t.Rotate();
    t.Rotate(3);
    EXPECT_EQ(t.currentRotation, 0);
    EXPECT_FALSE(level.scheduler->scheduled);
}

}  // namespace
}  // namespace maniptest
