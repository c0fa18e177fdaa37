/*
 * Tests how black hole points bend or swallow beams, and how a hole keeps its animation running.
 * Two tests call a point directly on a board without managers, so they run Recalculate themselves
 * before Hit. The beam tests place casters on a full board, step to the first finished picture and
 * then look up segments by where they start. A caster's beam starts at its radius, 0.25 from its
 * centre, which is why the lookups use values such as -2.75.
 */
#include <gtest/gtest.h>

#include "game/beams/BlackHole.h"
#include "game/beams/BlackHolePoint.h"
#include "engine/reflect/TypeBuilder.h"
#include "tests/game/beams/BoardFixture.h"

namespace {

// Counts what a hole asks of its animation.
class CountingAnimation : public engine::Component, public game::IElementAnimation {
    HL_OBJECT(CountingAnimation)
public:
    void uptodate(const std::string& objectName) override { boundTo = objectName; }
    void playTransition(const std::string& trName) override { asked.push_back(trName); }
    std::string boundTo;
    std::vector<std::string> asked;
};
// The registration names the interface separately from the C++ base class, so the type registry
// knows of it too.
HL_REGISTER_OBJECT(CountingAnimation, engine::Component) { type.implements("IElementAnimation"); }

using boardtest::Board;
using boardtest::LogCapture;
using engine::Vec2;
using game::BlackHole;
using game::BlackHolePoint;

// A hole at (0,0) whose points share its colourable, as the board template authors them.
struct Hole {
    // Keeps a reference to the board and a pointer to an element in the board's world, so a Hole
    // must be declared after its Board and not outlive it.
    explicit Hole(Board& b, Vec2 at = {0, 0}) : board(b) {
        hole = &b.place<BlackHole>("hole", at, {}, 6, [](BlackHole& h) { h.Radius = 0.3f; });
    }
    BlackHolePoint& point(Vec2 at, float step = 0.25f) {
        return board.place<BlackHolePoint>("point", at, {}, 6, [&](BlackHolePoint& p) {
            p.center.reset(hole);
            // place() has already given the point a colourable of its own; this setup runs
            // afterwards and replaces it with the hole's, before the point is attached.
            p.ColorController = hole->ColorController;
            p.step = step;
        });
    }
    Board& board;
    BlackHole* hole = nullptr;
};

TEST(BlackHolePointTest, WorkedCasesOfSwallowingAndBending) {
    struct Case {
        const char* what;
        Vec2 point, d;
        Vec2 out;              // (0,0): no beam leaves
        Vec2 hit, origin;      // where the arriving beam is drawn to, where the next walk starts
        bool polyline;
    };
    // D is the step from the point to the hole. In the two cases that bend a straight beam, the
    // way out is d + D: (0,1) + (1,0) = (1,1), and the walk resumes at the point plus that, (-1,0)
    // + (1,1) = (0,1). In the last case D is (-1,-1), which cancels d = (1,1) and leaves no
    // direction.
    const Case cases[] = {
        {"radial, into the hole", {-1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, false},
        {"radial, out of the hole", {-1, 0}, {-1, 0}, {0, 0}, {0, 0}, {0, 0}, false},
        {"(0,1) past D=(1,0) bends onto (1,1)", {-1, 0}, {0, 1}, {1, 1}, {-1, 0}, {0, 1}, true},
        {"(1,0) past D=(-1,1) turns upward", {1, -1}, {1, 0}, {0, 1}, {1, -1}, {1, 0}, true},
        {"diagonal (1,1) past D=(1,0) goes onto the radial line", {-1, 0}, {1, 1}, {1, 0}, {-1, 0}, {0, 1}, true},
        {"diagonal leaving exactly away from the hole is swallowed", {1, 1}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board b(false);
        Hole h(b);
        BlackHolePoint& p = h.point(c.point);
        p.Recalculate();
        // The rehearsal and the final pass use different overloads and must agree on the way out;
        // only the final one fills the polyline.
        const game::HitDirections rehearsal = p.Hit(c.d, 0);
        std::vector<Vec2> linking;
        const game::HitDirections final = p.Hit(c.d, linking, 1);
        // A swallowed beam still yields one entry, the zero direction, rather than an empty list.
        ASSERT_EQ(rehearsal.size(), 1u);
        ASSERT_EQ(final.size(), 1u);
        EXPECT_EQ(rehearsal[0], c.out);
        EXPECT_EQ(final[0], c.out);
        EXPECT_EQ(p.GetHitPosition(c.d), c.hit);
        EXPECT_EQ(p.GetOriginPosition(c.d), c.origin);
        EXPECT_EQ(!linking.empty(), c.polyline);
        if (c.polyline) {
            EXPECT_EQ(linking.front(), c.point) << "the bend starts at the point's centre";
            EXPECT_TRUE(game::LasersMath::areEqual(linking.back(), c.origin)) << "and ends where the walk goes on";
        }
    }
}

TEST(BlackHolePointTest, TheBendFollowsTheAuthoredCurve) {
    Board b(false);
    Hole h(b);
    BlackHolePoint& p = h.point({-1, 0}, 0.25f);
    // Ease-in: the beam keeps its course first and leans late.
    p.InterpolationCurve.keys = {{0, 0, 0, 0}, {1, 1, 2, 2}};
    p.Recalculate();
    std::vector<Vec2> linking;
    p.Hit({0, 1}, linking, 1);
    // A step of 0.25 samples the curve at 0, 0.25, 0.5, 0.75 and 1, both ends included.
    ASSERT_EQ(linking.size(), 5u);
    for (size_t i = 0; i < linking.size(); ++i) {
        const float c = 0.25f * static_cast<float>(i);
        // The bend runs from (-1,0) to (0,1), so x moves evenly with the sample while y is the
        // curve's value itself.
        EXPECT_FLOAT_EQ(linking[i].x, -1.0f + c) << i;
        EXPECT_NEAR(linking[i].y, p.InterpolationCurve.evaluate(c), 1e-6f) << i;
    }
    EXPECT_LT(linking[2].y, 0.5f) << "below the straight diagonal halfway through";
}

TEST(BlackHoleTest, ABeamPastAPointIsDrawnAsOneCurvedSegmentAndWalksOn) {
    Board b;
    Hole h(b);
    h.point({-1, 0});
    b.caster("caster", {-1, -3}, {0, 1}, 2);
    // The wall lies on the bent path: from (0,1) along (1,1), two steps lead to (2,3).
    auto& target = b.wall("target", {2, 3});
    b.stepToFirstPicture();

    game::Laser* in = b.segmentFrom({-1, -2.75f});
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(Board::end(*in), (Vec2{-1, 0}));
    game::Laser* curve = nullptr;
    // A straight segment has two positions, so a higher count picks out the bend.
    for (game::Laser* s : b.segments())
        if (s->LaserDrawer->positionCount() > 2) curve = s;
    ASSERT_NE(curve, nullptr) << "the bend is one segment of many points";
    EXPECT_EQ(Board::start(*curve), (Vec2{-1, 0}));
    EXPECT_TRUE(game::LasersMath::areEqual(Board::end(*curve), {0, 1}));
    game::Laser* out = b.segmentFrom({0, 1});
    ASSERT_NE(out, nullptr) << "the walk goes on from the end of the bend";
    EXPECT_EQ(out->destination.get(), &target);
    EXPECT_EQ(Board::colourOf(target), 2);
    EXPECT_EQ(b.markersAt({-1, 0}).size(), 1u);
    EXPECT_EQ(b.markersAt({0, 1}).size(), 1u);
    EXPECT_EQ(h.hole->incomingLasers().size(), 1u) << "the point's lists are its hole's";
    EXPECT_EQ(h.hole->outcomingLasers().size(), 2u);
}

TEST(BlackHoleTest, RadialBeamsAndBeamsReachingTheCentreEnd) {
    Board b;
    Hole h(b);
    h.point({-1, 0});
    b.caster("radial", {-3, 0}, {1, 0}, 0);
    // This beam comes down the hole's own column and misses the point, so it meets the hole itself
    // and ends at its radius of 0.3, unlike the radial beam, which the point draws on to the
    // centre.
    b.caster("straight-in", {0, 3}, {0, -1}, 4);
    b.stepToFirstPicture();
    ASSERT_EQ(b.segments().size(), 2u);
    game::Laser* radial = b.segmentFrom({-2.75f, 0});
    ASSERT_NE(radial, nullptr);
    EXPECT_EQ(Board::end(*radial), (Vec2{0, 0})) << "drawn into the hole's centre";
    game::Laser* direct = b.segmentFrom({0, 2.75f});
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(Board::end(*direct), (Vec2{0, 0.3f})) << "stops at the hole's radius";
}

TEST(BlackHoleTest, BadlyAuthoredPointsStopBeamsOrDrawStraightWithOneWarning) {
    // Declared before the board so that it also collects what is logged while the board is built
    // and taken down.
    LogCapture log;
    Board b;
    Hole h(b);
    auto& orphan = b.place<BlackHolePoint>("orphan", {3, 0});
    h.point({-1, 0}, 0.0f);
    b.caster("at-orphan", {3, -3}, {0, 1}, 1);
    b.caster("at-flat", {-1, -3}, {0, 1}, 2);
    b.stepToFirstPicture();
    // A second full recalculation meets both bad points again; the counts of 1 below show that
    // each warning is not repeated.
    b.scheduler->RecalculateAll();
    b.stepAfterRequest();

    game::Laser* stopped = b.segmentFrom({3, -2.75f});
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(Board::end(*stopped), (Vec2{3, 0}));
    EXPECT_TRUE(orphan.outcomingLasers().empty()) << "a point without a hole ends the beam";
    game::Laser* link = b.segmentFrom({-1, 0});
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->LaserDrawer->positionCount(), 2) << "a step of 0 draws the bend straight";
    EXPECT_EQ(log.countContaining("has no center"), 1u);
    EXPECT_EQ(log.countContaining("step must be positive"), 1u);
}

TEST(BlackHoleTest, KeepsItsAnimationsGoingForItsWholeLifeAndAfterComingBack) {
    Board b;
    auto& object = b.w->createDetached("hole");
    auto& animation = object.AddComponent<CountingAnimation>();
    auto& hole = object.AddComponent<BlackHole>();
    // Set while the object is still detached, because the hole binds its animation on attaching,
    // as the next check shows.
    hole.anim_.reset(&animation);
    b.w->attach(object);
    EXPECT_EQ(animation.boundTo, "BlackHole");
    b.w.stepSeconds(1.0f);
    const size_t afterOneSecond = animation.asked.size();
    // Each round asks for two transitions, so 8 means at least four rounds in the second and
    // leaves some slack on the exact frame.
    ASSERT_GE(afterOneSecond, 8u) << "asked again every 0.2 s";
    EXPECT_EQ(animation.asked[0], "Singularity");
    EXPECT_EQ(animation.asked[1], "Horizon");
    object.SetActive(false);
    b.w.stepSeconds(1.0f);
    EXPECT_EQ(animation.asked.size(), afterOneSecond);
    object.SetActive(true);
    // Half a second is longer than the 0.2 s interval, so a restarted loop must have asked again
    // by then.
    b.w.stepSeconds(0.5f);
    EXPECT_GT(animation.asked.size(), afterOneSecond) << "a hole switched back on animates again";
}

}  // namespace
