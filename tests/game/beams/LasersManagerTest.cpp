/*
 * Runs whole boards frame by frame and checks the picture the lasers manager builds: segments,
 * markers, mixed colours, timing, pooled objects and warnings. A test places its elements, steps
 * to the first picture and reads it; the timing tests then move a wall, request a recalculation
 * and count frames until the new picture shows. Rings of elements and a beam with nothing to meet
 * check that a recalculation still ends, with a single warning.
 */
#include <gtest/gtest.h>

#include "game/beams/Prism.h"
#include "tests/game/beams/BoardFixture.h"

namespace {

using boardtest::Board;
using boardtest::LogCapture;
using engine::Vec2;
using game::LasersMath;

// Rims and stops come from float sums such as 3 - 0.3, so positions are compared per axis within
// 0.0001 and not exactly.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// The segment runs from the caster's rim at 0.25 to the wall's near side at 3 - 0.3 = 2.7, not
// between the two centres.
TEST(LasersManagerTest, CasterToWallIsOneSegmentFromTheRimWithABendMarkerAtTheHitPoint) {
    Board b;
    auto& caster = b.caster("caster", {0, 0}, {1, 0}, 0, 0.25f);
    auto& wall = b.wall("wall", {3, 0}, 0.3f);
    // Two scheduler frames, one release, one rehearsal and one final pass make five, so four steps
    // must still show nothing and the fifth must show it all.
    b.w.step(4);
    EXPECT_TRUE(b.segments().empty()) << "the picture needs the scheduler's two frames, a release, one rehearsal and the final pass";
    b.w.step();
    ASSERT_EQ(b.segments().size(), 1u);
    game::Laser& s = *b.segments()[0];
    expectNear(Board::start(s), {0.25f, 0});
    expectNear(Board::end(s), {2.7f, 0});
    EXPECT_EQ(s.origin.get(), &caster);
    EXPECT_EQ(s.destination.get(), &wall);
    EXPECT_EQ(caster.outcomingLasers().size(), 1u);
    EXPECT_EQ(wall.incomingLasers().size(), 1u);
    ASSERT_EQ(b.markersAt({2.7f, 0}).size(), 1u);
    EXPECT_EQ(b.lasers->currentMarkers().size(), 1u);
    EXPECT_EQ(Board::colourOf(s), 0);
    EXPECT_EQ(Board::colourOf(wall), 0);
    EXPECT_EQ(b.markersAt({2.7f, 0})[0]->GetComponent<game::ColoredObject>()->currentColor(), 0);
    EXPECT_TRUE(s.isFading()) << "the new picture fades in";
    // By 0.4 seconds the fade-in is over and the width is back at its full factor of 1.
    b.w.stepSeconds(0.4f);
    EXPECT_FLOAT_EQ(s.widthMultiplier(), 1.0f);
}

// The marker sits at 2.5, half a unit in front of B, and not midway at 1.5. The three segments are
// A to the marker, B to the marker, and one that goes on from the marker into B; nothing goes on
// into A.
TEST(LasersManagerTest, CastersFacingEachOtherMeetAtACrossingMarkerThatMixesBoth) {
    Board b;
    auto& a = b.caster("A", {0, 0}, {1, 0}, 0);
    auto& c = b.caster("B", {3, 0}, {-1, 0}, 2);
    b.stepToFirstPicture();
    ASSERT_EQ(b.segments().size(), 3u);
    auto crossing = b.markersAt({2.5f, 0});
    ASSERT_EQ(crossing.size(), 1u);
    auto* knee = crossing[0]->GetComponent<game::LaserKnee>();
    ASSERT_NE(knee, nullptr);
    EXPECT_EQ(Board::colourOf(*knee), 1) << "red and green meet as yellow";
    EXPECT_EQ(knee->incomingLasers().size(), 2u);
    EXPECT_EQ(knee->outcomingLasers().size(), 1u);
    game::Laser* fromA = b.segmentFrom({0.25f, 0});
    game::Laser* fromB = b.segmentFrom({2.75f, 0});
    ASSERT_TRUE(fromA && fromB);
    EXPECT_EQ(fromA->destination.get(), knee);
    EXPECT_EQ(fromB->destination.get(), knee);
    EXPECT_EQ(knee->outcomingLasers()[0]->destination.get(), &c);
    EXPECT_EQ(a.outcomingLasers().size(), 1u);
}

// The beams cross at (2,0), where each is split into a part before and a part after the marker,
// hence four segments. Colours 0 and 2 mix to 1 at the marker, and both walls behind it receive
// the mix.
TEST(LasersManagerTest, BeamsCrossingAtRightAnglesBothContinueFromTheMarkerWithTheMixedColour) {
    Board b;
    b.caster("A", {0, 0}, {1, 0}, 0);
    b.caster("B", {2, -2}, {0, 1}, 2);
    auto& east = b.wall("east", {4, 0});
    auto& north = b.wall("north", {2, 2});
    b.stepToFirstPicture();
    EXPECT_EQ(b.segments().size(), 4u);
    auto crossing = b.markersAt({2, 0});
    ASSERT_EQ(crossing.size(), 1u);
    EXPECT_EQ(crossing[0]->GetComponent<game::ColoredObject>()->currentColor(), 1);
    EXPECT_EQ(Board::colourOf(east), 1);
    EXPECT_EQ(Board::colourOf(north), 1);
}

// The beam enters the face (0,-1) and the prism emits along (1,1) and (-1,1). From (0,2) those
// reach (2,4) and (-2,4), where the walls stand. One segment in and two out make three.
TEST(LasersManagerTest, APrismLitThroughOneFaceEmitsFromTheOtherTwoFromTheNextPassOn) {
    Board b;
    b.caster("caster", {0, 0}, {0, 1}, 0);
    auto& prism = b.place<game::Prism>("prism", {0, 2}, {0, -1}, 6, [](game::Prism& p) { p.Radius = 0.4f; });
    auto& right = b.wall("right", {2, 4});
    auto& left = b.wall("left", {-2, 4});
    b.stepToFirstPicture(1);
    ASSERT_EQ(b.segments().size(), 3u);
    EXPECT_EQ(prism.IncomingLasersCount, 1);
    game::Laser* in = b.segmentFrom({0, 0.25f});
    ASSERT_NE(in, nullptr);
    // A beam that enters by a face is drawn to the prism's centre, past the 0.4 radius.
    expectNear(Board::end(*in), {0, 2});
    ASSERT_EQ(prism.outcomingLasers().size(), 2u);
    // Direction is the segment's end minus its start and so has the segment's length; both sides
    // are normalized to compare the heading alone.
    expectNear(prism.outcomingLasers()[0]->Direction.normalized(), Vec2{1, 1}.normalized());
    expectNear(prism.outcomingLasers()[1]->Direction.normalized(), Vec2{-1, 1}.normalized());
    EXPECT_EQ(right.incomingLasers().size(), 1u);
    EXPECT_EQ(left.incomingLasers().size(), 1u);
}

// The second caster's (-1,-1) beam enters the face (1,1), so two faces are lit and only (-1,1) is
// left to emit. Two segments in and one out make three, and colours 0 and 2 reach the left wall
// mixed as 1.
TEST(LasersManagerTest, APrismLitThroughTwoFacesEmitsOnlyFromTheThird) {
    Board b;
    b.caster("below", {0, 0}, {0, 1}, 0);
    b.caster("upright", {2, 4}, {-1, -1}, 2);
    auto& prism = b.place<game::Prism>("prism", {0, 2}, {0, -1}, 6, [](game::Prism& p) { p.Radius = 0.4f; });
    auto& left = b.wall("left", {-2, 4});
    b.stepToFirstPicture(1);
    EXPECT_EQ(prism.IncomingLasersCount, 2);
    ASSERT_EQ(prism.outcomingLasers().size(), 1u) << "the second beam arrives after the prism emitted in this pass";
    EXPECT_EQ(prism.outcomingLasers()[0]->destination.get(), &left);
    EXPECT_EQ(b.segments().size(), 3u);
    EXPECT_EQ(Board::colourOf(left), 1);
}

// The beam travels (0,-1) and would need a face (0,1). It ends at the radius, 2 + 0.4 = 2.4, and
// the single segment shows that the prism emits nothing.
TEST(LasersManagerTest, APrismMetFromASideWithoutAFaceStopsTheBeamShortOfItsCentre) {
    Board b;
    b.caster("above", {0, 4}, {0, -1}, 0);
    b.place<game::Prism>("prism", {0, 2}, {0, -1}, 6, [](game::Prism& p) { p.Radius = 0.4f; });
    b.stepToFirstPicture(1);
    ASSERT_EQ(b.segments().size(), 1u);
    expectNear(Board::end(*b.segments()[0]), {0, 2.4f});
}

// Here the pieces are switched off by their own isActive flag, not through their objects. The off
// caster has a row to itself, so a beam from it would add a segment, and the near wall would stop
// the other beam at 2 if it still counted.
TEST(LasersManagerTest, SwitchedOffCastersEmitNothingAndSwitchedOffElementsAreWalkedThrough) {
    Board b;
    auto& off = b.caster("off", {0, 2}, {1, 0}, 0);
    off.isActive = false;
    b.caster("on", {0, 0}, {1, 0}, 0);
    auto& near = b.wall("near", {2, 0});
    near.isActive = false;
    auto& far = b.wall("far", {4, 0}, 0.3f);
    b.stepToFirstPicture();
    ASSERT_EQ(b.segments().size(), 1u);
    EXPECT_EQ(b.segments()[0]->destination.get(), &far);
    EXPECT_TRUE(near.incomingLasers().empty());
}

TEST(LasersManagerTest, ColourTravelsSixteenElementsDeepFromACaster) {
    Board b;
    b.caster("caster", {0, 0}, {1, 0}, 3);
    std::vector<game::LaserKnee*> chain;
    // Element i stands at x = i and at index i - 1 of the chain.
    for (int i = 1; i <= 20; ++i) chain.push_back(&b.place<game::LaserKnee>("k" + std::to_string(i), {float(i), 0}));
    b.wall("end", {21, 0});
    b.stepToFirstPicture();
    // Elements 1 to 16 take the caster's 3, while 17 to 20 keep 6, the colour they show without a
    // beam. Index 15 below is therefore the last coloured element.
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(Board::colourOf(*chain[size_t(i - 1)]), i <= 16 ? 3 : 6) << "element " << i;
    EXPECT_EQ(Board::colourOf(*chain[15]->outcomingLasers()[0]), 3) << "the 16th still colours its outgoing beam";
}

TEST(LasersManagerTest, AChangeShowsPPlusThreeFramesAfterTheRequestAndRequestsInOneFrameMerge) {
    Board b;
    b.caster("caster", {0, 0}, {1, 0}, 0);
    auto& wall = b.wall("wall", {3, 0}, 0.3f);
    // No beam comes near this prism, yet it counts towards P. With P = 1 the new picture takes 1 +
    // 3 = 4 frames: three steps show nothing and the fourth shows the beam.
    b.place<game::Prism>("idle prism", {-5, -5}, {0, 1});
    b.stepToFirstPicture(1);
    const int before = b.lasers->completedRecalculations();
    wall.Position = {2, 0};
    for (int i = 0; i < 3; ++i) b.scheduler->RecalculateAll();
    b.w.step(3);
    EXPECT_TRUE(b.segments().empty()) << "only the fading copies of the old picture are left";
    // The one Laser still taken from the pool is the fading copy of the old segment, which
    // segments() does not list.
    EXPECT_EQ(b.pool->inUse("Laser"), 1u);
    b.w.step();
    ASSERT_EQ(b.segments().size(), 1u);
    expectNear(Board::end(*b.segments()[0]), {1.7f, 0});
    // Ten more frames leave room for further recalculations, so a total of before + 1 shows that
    // the three requests became one.
    b.w.step(10);
    EXPECT_EQ(b.lasers->completedRecalculations(), before + 1);
}

TEST(LasersManagerTest, ARequestDuringARecalculationRestartsItFromTheLatestBoard) {
    Board b;
    b.caster("caster", {0, 0}, {1, 0}, 0);
    auto& wall = b.wall("wall", {3, 0}, 0.3f);
    b.place<game::Prism>("idle prism", {-5, -5}, {0, 1});
    b.stepToFirstPicture(1);
    wall.Position = {2, 0};
    b.scheduler->RecalculateAll();
    // Two frames after the request the recalculation has begun but not ended, which the next line
    // makes sure of; the second request has to land in that window.
    b.w.step(2);
    ASSERT_TRUE(b.lasers->isRecalculating());
    wall.Position = {4, 0};
    b.scheduler->RecalculateAll();
    // The picture ends at 4 - 0.3 = 3.7, so the board with the wall at 2, which would give 1.7,
    // has left no trace.
    b.w.step(5);
    ASSERT_FALSE(b.lasers->isRecalculating());
    ASSERT_EQ(b.segments().size(), 1u);
    expectNear(Board::end(*b.segments()[0]), {3.7f, 0});
    b.w.stepSeconds(1.0f);
    EXPECT_EQ(b.pool->inUse("Laser"), 1u) << "every fading copy went back to the pool";
    // The LaserKnee is the marker at the wall's hit point. No beams cross, so no TangibleLaserKnee
    // may be left in use.
    EXPECT_EQ(b.pool->inUse("LaserKnee"), 1u);
    EXPECT_EQ(b.pool->inUse("TangibleLaserKnee"), 0u);
}

// Sends every beam on in one fixed direction: four of them make a closed ring.
class Turnstile : public game::AObstacle {
    HL_OBJECT(Turnstile)
public:
    Vec2 out{};
    // Neither the incoming direction nor the pass number matters, and both overloads give the same
    // answer, so the ring stays closed whichever one is called.
    game::HitDirections Hit(Vec2, int32_t) override { return {out}; }
    game::HitDirections Hit(Vec2, std::vector<Vec2>&, int32_t) override { return {out}; }
};

}  // namespace

#include "engine/reflect/TypeBuilder.h"
namespace {
HL_REGISTER_OBJECT(Turnstile, game::AObstacle) {}

TEST(LasersManagerTest, AClosedRingOfElementsIsCutOffWithOneWarningAndTheGameGoesOn) {
    // Declared before the board, so it is in place while the board is built and is destroyed after
    // it.
    LogCapture log;
    Board b;
    b.caster("caster", {0, -2}, {0, 1}, 0);
    // The beam comes up into (0,0) and goes right to (2,0), up to (2,2), left to (0,2) and down to
    // (0,0) again, so without a cut-off it would never end.
    const std::pair<Vec2, Vec2> ring[] = {{{0, 0}, {1, 0}}, {{2, 0}, {0, 1}}, {{2, 2}, {-1, 0}}, {{0, 2}, {0, -1}}};
    for (const auto& [at, out] : ring)
        b.place<Turnstile>("turn", at, {}, 6, [out = out](Turnstile& t) { t.out = out; });
    b.stepToFirstPicture();
    EXPECT_EQ(b.lasers->completedRecalculations(), 1);
    EXPECT_FALSE(b.segments().empty());
    EXPECT_EQ(log.countContaining("closed ring"), 1u);
    // A second request has to complete too, which shows that the cut-off ring did not leave the
    // manager stuck in its first recalculation.
    b.scheduler->RecalculateAll();
    b.stepAfterRequest();
    EXPECT_EQ(b.lasers->completedRecalculations(), 2);
}

// A ring spends a whole colour budget; a caster walked after it still colours its own beam.
TEST(LasersManagerTest, EveryCasterColoursItsBeamsWhenAnEarlierOneFeedsARing) {
    LogCapture log;
    Board b;
    b.caster("ring-feeder", {0, -2}, {0, 1}, 0);
    const std::pair<Vec2, Vec2> ring[] = {{{0, 0}, {1, 0}}, {{2, 0}, {0, 1}}, {{2, 2}, {-1, 0}}, {{0, 2}, {0, -1}}};
    for (const auto& [at, out] : ring)
        b.place<Turnstile>("turn", at, {}, 6, [o = out](Turnstile& t) { t.out = o; });
    // This caster stands clear of the ring and has colour 2 where the feeder has 0, so a 2 on its
    // beam can only come from itself. Its beam starts at 6 + 0.25.
    b.caster("later", {6, 0}, {1, 0}, 2);
    b.wall("wall", {8, 0});
    b.stepToFirstPicture();
    game::Laser* own = b.segmentFrom({6.25f, 0});
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Board::colourOf(*own), 2) << "the later caster's beam was left uncoloured";
    EXPECT_EQ(log.countContaining("colours stopped"), 1u);
}

// There is no wall at all, so the walk has to give up by itself; the recalculation still counts as
// completed.
TEST(LasersManagerTest, ABeamThatMeetsNothingIsStoppedWithOneWarning) {
    LogCapture log;
    Board b;
    b.caster("caster", {0, 0}, {1, 0}, 0);
    b.stepToFirstPicture();
    EXPECT_EQ(b.lasers->completedRecalculations(), 1);
    EXPECT_EQ(log.countContaining("met no element"), 1u);
}

}  // namespace
