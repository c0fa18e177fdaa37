/*
 * Exercises the beam elements at two levels: direct calls to Hit, faces and GetHitPosition on a
 * single element, and whole boards where a caster's beam runs through the element to a wall. The
 * board tests place their pieces, step to the first picture, then read segments, destinations and
 * colours. Tests that change a placed piece step again after the change before they read the new
 * picture.
 */
#include <gtest/gtest.h>

#include "game/beams/Lamp.h"
#include "game/beams/Mirror.h"
#include "game/beams/NotAnObstacle.h"
#include "game/beams/Prism.h"
#include "game/beams/RotationProjection.h"
#include "tests/game/beams/BoardFixture.h"

namespace {

using boardtest::Board;
using engine::Vec2;
using game::AObstacle;

// The outgoing direction is the incoming one reflected in the surface line. Surface (1,-1) maps
// (x,y) to (-y,-x), so (1,0) leaves as (0,-1); surface (1,0) flips y, so (1,1) leaves as (1,-1).
// Beams along the surface or square to it are not reflected and give the zero vector.
TEST(MirrorTest, TurnsBeamsMeetingItsSurfaceAtFortyFiveDegrees) {
    struct Case {
        Vec2 surface, in, out;
    };
    const Case cases[] = {
        {{1, -1}, {1, 0}, {0, -1}},  {{1, -1}, {-1, 0}, {0, 1}}, {{1, -1}, {0, 1}, {-1, 0}},
        {{1, -1}, {0, -1}, {1, 0}},  {{1, 0}, {1, 1}, {1, -1}},  {{1, 0}, {-1, 1}, {-1, -1}},
        {{-1, 1}, {1, 0}, {0, -1}},  // two-sided: the opposite surface direction is the same mirror
        {{1, 0}, {1, 0}, {0, 0}},    // along the surface
        {{1, 0}, {0, 1}, {0, 0}},    // head-on
    };
    Board b(false);
    auto& mirror = b.w.makeWith<game::Mirror>("mirror");
    for (const Case& c : cases) {
        mirror.Rotation = c.surface;
        const game::HitDirections out = mirror.Hit(c.in, 0);
        // A beam that goes no further still returns one entry, the zero vector, so the size is 1
        // in all nine cases. The ASSERT also guards the read of out[0].
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], c.out) << "surface " << c.surface.x << "," << c.surface.y << " in " << c.in.x << "," << c.in.y;
    }
}

TEST(MirrorTest, BendsAtItsCentreAndTakesColourFromSixDirections) {
    Board b;
    b.caster("caster", {0, 0}, {1, 0}, 2);
    // Surface (1,-1) at (2,0) turns the caster's (1,0) beam to (0,-1), which is why the floor
    // stands at (2,-3). NormalRadius plays no part in this bend; it shows up in the hit positions
    // at the end.
    auto& mirror = b.place<game::Mirror>("mirror", {2, 0}, {1, -1}, 6, [](game::Mirror& m) { m.NormalRadius = 0.2f; });
    auto& floor = b.wall("floor", {2, -3});
    b.stepToFirstPicture();
    ASSERT_EQ(mirror.incomingLasers().size(), 1u);
    EXPECT_EQ(Board::end(*mirror.incomingLasers()[0]), (Vec2{2, 0}));
    ASSERT_EQ(mirror.outcomingLasers().size(), 1u);
    EXPECT_EQ(Board::start(*mirror.outcomingLasers()[0]), (Vec2{2, 0}));
    EXPECT_EQ(mirror.outcomingLasers()[0]->destination.get(), &floor);
    EXPECT_EQ(Board::colourOf(floor), 2);
    EXPECT_EQ(mirror.ColorController->AcceptingVector.size(), 6u);
    EXPECT_FALSE(mirror.ColorController->isAcceptableVector({1, -1}));
    EXPECT_TRUE(mirror.ColorController->isAcceptableVector({1, 0}));
    // GetHitPosition answers from the current Rotation, so no new picture is stepped. Along the
    // surface the beam stops NormalRadius early, at 2 - 0.2 = 1.8, while the head-on beam goes to
    // the centre at (2,0).
    mirror.Rotation = {1, 0};
    EXPECT_EQ(mirror.GetHitPosition({1, 0}), (Vec2{1.8f, 0})) << "a beam along the surface stops short";
    EXPECT_EQ(mirror.GetHitPosition({0, 1}), (Vec2{2, 0}));
}

// Face 0 is the facing itself. For a straight facing the other two lie 135 degrees to either side.
// For a diagonal facing one lies 135 degrees away and the other 90, because three equal angles do
// not fit the eight lattice directions: (1,1) goes with (-1,0) and (1,-1).
TEST(PrismTest, FacesFollowTheFacing) {
    struct Case {
        Vec2 facing, f0, f1, f2;
    };
    const Case cases[] = {
        {{0, -1}, {0, -1}, {1, 1}, {-1, 1}},  {{1, -1}, {1, -1}, {-1, -1}, {0, 1}}, {{1, 0}, {1, 0}, {-1, -1}, {-1, 1}},
        {{1, 1}, {1, 1}, {-1, 0}, {1, -1}},   {{0, 1}, {0, 1}, {-1, -1}, {1, -1}},  {{-1, 1}, {-1, 1}, {1, 1}, {0, -1}},
        {{-1, 0}, {-1, 0}, {1, 1}, {1, -1}},  {{-1, -1}, {-1, -1}, {1, 0}, {-1, 1}},
    };
    Board b(false);
    auto& object = b.w->createDetached("prism");
    auto& colour = object.AddComponent<game::ColoredObject>();
    auto& prism = object.AddComponent<game::Prism>();
    // Recalculate puts the accepted directions into this controller, so the hand-built prism has
    // to be given one before the loop; the test then reads them back through colour.
    prism.ColorController.reset(&colour);
    b.w->attach(object);
    for (const Case& c : cases) {
        prism.Rotation = c.facing;
        prism.Recalculate();
        EXPECT_EQ(prism.faces()[0], c.f0);
        EXPECT_EQ(prism.faces()[1], c.f1);
        EXPECT_EQ(prism.faces()[2], c.f2);
        // A beam enters a face travelling against it, so the accepted directions are the faces
        // negated and in the same order. Face (0,-1) takes the beam that travels (0,1).
        EXPECT_EQ(colour.AcceptingVector, (std::vector<Vec2>{-c.f0, -c.f1, -c.f2}));
    }
    // This facing matches none of the eight directions, so the faces stay as the last case left
    // them, with (-1,-1) first.
    prism.Rotation = {0.5f, 0.5f};
    prism.Recalculate();
    EXPECT_EQ(prism.faces()[0], (Vec2{-1, -1})) << "an odd facing keeps the previous faces";
}

// The second argument of Hit is the pass number. With facing (0,-1) the faces are (0,-1), (1,1)
// and (-1,1), so a (0,1) beam lights the first and can only leave by the other two. The calls
// build on each other: pass 0 has to record the lit face before pass 1 can emit.
TEST(PrismTest, EmitsOncePerPassFromUnlitFacesAfterTheFaceWasLit) {
    Board b(false);
    auto& prism = b.w.makeWith<game::Prism>("prism");
    prism.Rotation = {0, -1};
    prism.Recalculate();
    EXPECT_TRUE(prism.Hit({0, 1}, 0).empty()) << "pass 0 records the face";
    EXPECT_EQ(prism.IncomingLasersCount, 1);
    const game::HitDirections out = prism.Hit({0, 1}, 1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (Vec2{1, 1}));
    EXPECT_EQ(out[1], (Vec2{-1, 1}));
    EXPECT_TRUE(prism.Hit({0, 1}, 1).empty()) << "once per pass";
    EXPECT_EQ(prism.Hit({0, 1}, 2).size(), 2u);
    // A beam going (0,-1) would need a face (0,1), which this prism lacks. It gets a single zero
    // direction instead of an empty list, and the count of lit faces stays at 1.
    const game::HitDirections side = prism.Hit({0, -1}, 2);
    ASSERT_EQ(side.size(), 1u);
    EXPECT_EQ(side[0], (Vec2{}));
    EXPECT_EQ(prism.IncomingLasersCount, 1);
}

TEST(LampTest, IsMetWhenItsColourIsTheRequiredOne) {
    Board b;
    auto& lamp = b.place<game::Lamp>("lamp", {3, 0}, {1, 0}, 6, [](game::Lamp& l) {
        l.RequiredColor = 4;
        l.Radius = 0.3f;
        l.NormalRadius = 0.2f;
    });
    // This lamp is off the caster's row and requires the colour it shows without a beam. It is met
    // all the same, since IsMet goes by the colour shown and not by whether a beam arrived.
    auto& unlit = b.place<game::Lamp>("unlit", {3, 3}, {-1, 0}, 6, [](game::Lamp& l) { l.RequiredColor = 6; });
    b.caster("caster", {0, 0}, {1, 0}, 4);
    b.stepToFirstPicture();
    EXPECT_TRUE(lamp.IsMet());
    EXPECT_TRUE(unlit.IsMet()) << "an unlit lamp shows its default colour";
    // Along the facing the beam stops at Radius, 3 - 0.3 = 2.7; across it, NormalRadius counts,
    // which gives y = 0 - 0.2 in the next check.
    EXPECT_EQ(Board::end(*lamp.incomingLasers()[0]), (Vec2{2.7f, 0}));
    EXPECT_EQ(lamp.GetHitPosition({0, 1}), (Vec2{3, -0.2f}));
    // The beam still travels (1,0) and still meets the lamp, but that is now across the facing, so
    // its colour 4 is no longer taken.
    lamp.Rotation = {0, 1};
    b.scheduler->RecalculateAll();
    b.stepAfterRequest();
    EXPECT_FALSE(lamp.IsMet()) << "a lamp takes colour only from beams along its facing";
}

// Half a cell from a caster the lamp's hit point lies behind the caster's rim: the segment is
// drawn backwards, but the beam arrives along the lamp's facing.
TEST(LampTest, ALampRightNextToACasterIsLit) {
    Board b;
    // The caster's rim is at 0.35 and the lamp's hit point at 0.5 - 0.3 = 0.2, so the drawn
    // segment runs towards -x. A lamp judging by the drawn direction would see (-1,0) and stay
    // unlit.
    b.caster("caster", {0, 0}, {1, 0}, 4, 0.35f);
    auto& lamp = b.place<game::Lamp>("lamp", {0.5f, 0}, {1, 0}, 6, [](game::Lamp& l) {
        l.RequiredColor = 4;
        l.Radius = 0.3f;
        l.NormalRadius = 0.3f;
        l.DiagonalRadius = 0.3f;
    });
    b.stepToFirstPicture();
    ASSERT_EQ(lamp.incomingLasers().size(), 1u);
    EXPECT_TRUE(lamp.IsMet());
}

// An element whose object (or a parent of it) is switched off leaves the board: beams pass where
// it stood, a caster stops emitting, and both changes rebuild the beams without being asked.
TEST(ElementsTest, ADeactivatedElementActsAsIfItWereNotOnTheBoardUntilReactivated) {
    enum class Piece { Mirror, Prism, Caster, Lamp, MirrorsParent };
    const Piece pieces[] = {Piece::Mirror, Piece::Prism, Piece::Caster, Piece::Lamp, Piece::MirrorsParent};
    // Each piece gets a fresh board, so nothing carries over from the piece before; the trace
    // value tells which one failed.
    for (Piece piece : pieces) {
        SCOPED_TRACE(static_cast<int>(piece));
        Board b;
        auto& caster = b.caster("caster", {0, 0}, {1, 0}, 2);
        AObstacle* element = &caster;
        // None of the faces for facing (0,-1) takes a (1,0) beam, so this prism only blocks the
        // beam.
        if (piece == Piece::Prism) element = &b.place<game::Prism>("prism", {2, 0}, {0, -1});
        else if (piece == Piece::Lamp)
            element = &b.place<game::Lamp>("lamp", {2, 0}, {1, 0}, 6, [](game::Lamp& l) { l.RequiredColor = 2; });
        else if (piece != Piece::Caster) element = &b.place<game::Mirror>("mirror", {2, 0}, {1, -1});
        // The floor catches the beam the mirror turns down; the end wall stands behind the element
        // and is reached only when the element is off the board or is the caster itself.
        auto& floor = b.wall("floor", {2, -3});
        auto& end = b.wall("end", {5, 0});
        engine::GameObject* switched = &element->gameObject();
        // Here the holder is switched and the mirror's own object is left untouched, so the mirror
        // has to notice a change in its parent.
        if (piece == Piece::MirrorsParent) {
            switched = &b.w->createDetached("holder");
            b.w->attach(*switched);
            element->gameObject().setParent(switched);
        }
        // Looks the segment up afresh on each call, because a recalculation replaces the picture.
        // It starts at the caster's rim, 0.25, and gives null when no segment starts there.
        auto firstStop = [&]() -> const AObstacle* {
            game::Laser* first = b.segmentFrom({0.25f, 0});
            return first ? first->destination.get() : nullptr;
        };
        b.stepToFirstPicture(1);
        const AObstacle* onBoard = piece == Piece::Caster ? &end : element;
        EXPECT_EQ(firstStop(), onBoard);
        if (piece == Piece::Mirror) {
            EXPECT_EQ(element->outcomingLasers().at(0)->destination.get(), &floor);
        }
        auto* lamp = dynamic_cast<game::Lamp*>(element);
        if (lamp) {
            EXPECT_TRUE(lamp->IsMet());
        }

        switched->SetActive(false);
        b.stepAfterRequest(1);
        // Without the caster there is no first segment, so firstStop would give null and not the
        // end wall; this case checks for an empty picture instead.
        if (piece == Piece::Caster) {
            EXPECT_TRUE(b.segments().empty()) << "a switched-off caster still emits";
        } else {
            EXPECT_EQ(firstStop(), &end) << "the beam does not pass where the element stood";
        }
        if (lamp) {
            EXPECT_FALSE(lamp->IsMet()) << "a switched-off lamp still shows the colour it was lit with";
        }

        switched->SetActive(true);
        b.stepAfterRequest(1);
        EXPECT_EQ(firstStop(), onBoard) << "the element does not act again once reactivated";
        if (lamp) {
            EXPECT_TRUE(lamp->IsMet());
        }
    }
}

TEST(ElementsTest, ElementsOutsideTheRegistryAreWalkedThrough) {
    Board b;
    b.caster("caster", {0, 0}, {1, 0}, 0);
    b.place<game::NotAnObstacle>("ghost", {1, 0});
    b.place<game::RotationProjection>("projection", {2, 0});
    auto& wall = b.wall("wall", {3, 0});
    b.stepToFirstPicture();
    // One segment shows that neither piece cut the beam on its way, as an element that took part
    // would have ended one segment and started another.
    ASSERT_EQ(b.segments().size(), 1u);
    EXPECT_EQ(b.segments()[0]->destination.get(), &wall);
}

}  // namespace
