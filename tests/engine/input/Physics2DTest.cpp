/*
 * Places box and circle colliders in a world and checks point and ray queries against positions
 * worked out by hand. The queries are made without stepping the world first, so they have to see
 * transforms, sizes and switches as they are at the moment of the call. Results come back in a
 * fixed order: rays by distance, overlaps by z and then by creation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Collider2D.h"
#include "engine/input/Physics2D.h"
#include "tests/support/TestWorld.h"

namespace physics_test {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::Physics2D;
using engine::Vec2;
using engine::Vec3;
using testsupport::TestWorld;

class Physics2DTest : public ::testing::Test {
protected:
    Physics2D& physics() { return w->service<Physics2D>(); }
    // size is the box's own size before scaling, and angle is a turn about z in degrees.
    BoxCollider2D& box(const std::string& name, Vec3 position, Vec2 size, float angle = 0, Vec3 scale = {1, 1, 1}) {
        auto& b = w.makeWith<BoxCollider2D>(name);
        b.size = size;
        b.transform().localPosition = position;
        b.transform().localEulerAngles = {0, 0, angle};
        b.transform().localScale = scale;
        return b;
    }
    // Keeps the order of the query's result, which the ordering test relies on.
    std::vector<std::string> namesAt(Vec2 point) {
        std::vector<std::string> names;
        for (Collider2D* c : physics().overlapPointAll(point)) names.push_back(c->name());
        return names;
    }
    TestWorld w;
};

// A 2 x 0.5 box turned 90° and stretched 2x along its local x: it covers |x| <= 0.25, |y| <= 2.
TEST_F(Physics2DTest, PointQueriesFollowRotationScaleOffsetAndParents) {
    box("turned", {0, 0, 0}, {2, 0.5f}, 90, {2, 1, 1});
    // The offset of 1 is stretched by 3 and turned by 180°, so the centre lies at 10 - 3 = 7. The
    // radius is 0.5 * 3 = 1.5, so the disc covers x from 5.5 to 8.5: 5.6 hits, 5.4 misses, and so
    // does the object's own position at 10.
    auto& circle = w.makeWith<CircleCollider2D>("disc");
    circle.radius = 0.5f;
    circle.offset = {1, 0};                         // local offset, scaled and turned with the object
    circle.transform().localPosition = {10, 0, 0};
    circle.transform().localScale = {3, -2, 1};     // radius follows the larger absolute scale
    circle.transform().localEulerAngles = {0, 0, 180};
    auto& parent = w.make("parent");
    parent.transform().localPosition = {0, 10, 0};
    parent.transform().localEulerAngles = {0, 0, 45};
    auto& child = w.makeWith<BoxCollider2D>("child", &parent);
    child.size = {2, 2};
    child.transform().localPosition = {2, 0, 0};    // sits at 10 + (cos45, sin45) * 2

    struct Case {
        Vec2 point;
        const char* hit;  // nullptr: nothing
    };
    // For the child, a point is inside when its x and y distances from the centre add up to no
    // more than 1.414. So 1.3 along one axis hits, while 0.8 along both gives 1.6 and misses.
    const Case cases[] = {
        {{0.2f, 1.9f}, "turned"}, {{0.3f, 0}, nullptr}, {{0, 2.1f}, nullptr}, {{0.25f, 2}, "turned"},  // edge counts
        {{7, 0}, "disc"},  {{5.6f, 0}, "disc"},  {{5.4f, 0}, nullptr}, {{10, 0}, nullptr},
        // Turned 45°: a diamond reaching 1.414 along the world axes, with no square corners.
        {{1.414f, 11.414f}, "child"}, {{1.414f + 1.3f, 11.414f}, "child"},
        {{1.414f + 0.8f, 11.414f + 0.8f}, nullptr}, {{1.414f, 11.414f - 1.5f}, nullptr},
    };
    for (const Case& c : cases) {
        Collider2D* found = physics().overlapPoint(c.point);
        if (c.hit) {
            ASSERT_NE(found, nullptr) << c.point.x << "," << c.point.y;
            EXPECT_EQ(found->name(), c.hit);
        } else {
            // The message is built only when the check fails, and then found is not null.
            EXPECT_EQ(found, nullptr) << c.point.x << "," << c.point.y << " hit " << found->name();
        }
    }
}

TEST_F(Physics2DTest, RayFindsTheNearestColliderAlongItsDirection) {
    box("far", {6, 0, 0}, {1, 1});
    box("near", {3, 0, 0}, {1, 1}, 45);  // a diamond: its left corner at 3 - 0.707
    auto& disc = w.makeWith<CircleCollider2D>("behind");
    disc.transform().localPosition = {-3, 0, 0};

    // The direction has length 2, yet the distance below is in world units, so the length of the
    // direction must not scale it.
    auto hit = physics().raycast({0, 0}, {2, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->name(), "near");
    EXPECT_NEAR(hit.distance, 3 - 0.70711f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 3 - 0.70711f, 1e-4f);

    EXPECT_EQ(physics().raycast({0, 0}, {-1, 0}).collider->name(), "behind");
    // The nearest corner is at 2.293, just past the limit of 2.
    EXPECT_FALSE(physics().raycast({0, 0}, {1, 0}, 2.0f)) << "beyond the distance";
    EXPECT_FALSE(physics().raycast({0, 0}, {0, 1}));
    // Sorted by distance: the diamond first, then the far box, whose left face is at 6 - 0.5 =
    // 5.5. The disc lies the other way and is left out.
    auto all = physics().raycastAll({0, 0}, {1, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].collider->name(), "far");
    EXPECT_FLOAT_EQ(all[1].distance, 5.5f);

    auto inside = physics().raycast({6, 0.2f}, {1, 0});
    EXPECT_EQ(inside.collider->name(), "far");
    EXPECT_FLOAT_EQ(inside.distance, 0.0f) << "a ray that starts inside hits at once";
}

TEST_F(Physics2DTest, OverlapsAreOrderedByZThenCreationAndSkipWhatIsOff) {
    // All the boxes cover the test point, so only z, creation order and the switches decide the
    // result. The two that are off have the highest z and would come first if they were not
    // skipped.
    box("first", {0, 0, 0}, {2, 2});
    box("low", {0, 0, -1}, {2, 2});
    box("high", {0, 0, 3}, {2, 2});
    box("second", {0, 0, 0}, {2, 2});
    auto& off = box("disabled", {0, 0, 9}, {2, 2});
    auto& hidden = box("inactive", {0, 0, 9}, {2, 2});
    auto& trigger = box("trigger", {0, 0, 5}, {2, 2});
    trigger.isTrigger = true;
    off.setEnabled(false);
    hidden.gameObject().SetActive(false);

    EXPECT_EQ(namesAt({0.5f, 0.5f}), (std::vector<std::string>{"trigger", "high", "first", "second", "low"}));
    // Without the trigger at z 5, the box at z 3 is the topmost.
    physics().queriesHitTriggers = false;
    EXPECT_EQ(physics().raycast({0.5f, 0.5f}, {0, 0}).collider->name(), "high") << "a zero direction is a point query";

    off.setEnabled(true);
    w->Destroy(hidden.gameObject());
    w.step();
    EXPECT_EQ(namesAt({0.5f, 0.5f}).front(), "disabled");
    // Seven boxes were made and one destroyed. The trigger still counts, although queries now pass
    // over it.
    EXPECT_EQ(physics().colliderCount(), 6u);
}

}  // namespace physics_test
