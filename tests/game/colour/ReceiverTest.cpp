/*
 * Lights a coloured receiver and a coloured prism with real beams and checks the colours they take
 * in and pass on. A test builds one board, adds casters, steps to the first picture and reads the
 * result; after a later change to a caster, RecalculateAll and stepAfterRequest must come before
 * the next read. Colours are indices: 0 to 5 lie on a ring of hues and 6 is no colour.
 */
#include <gtest/gtest.h>

#include "engine/render/ShapeRenderer.h"
#include "game/beams/Prism.h"
#include "game/colour/ColoredLaserReceiver.h"
#include "game/colour/ColoredPrism.h"
#include "game/colour/ReceiverMark.h"
#include "tests/game/beams/BoardFixture.h"

namespace {

using boardtest::Board;
using engine::Vec2;
using game::ColoredLaserReceiver;

struct ReceiverBoard : Board {
    ColoredLaserReceiver* receiver = nullptr;
    engine::ShapeRenderer* body = nullptr;
    int matches = 0;
    int unmatches = 0;

    // The object is wired while detached and attached last, so the receiver joins the world with
    // its palette and listeners in place. The listeners capture this, so a board must stay where
    // it was built.
    ReceiverBoard(int16_t required, Vec2 at) {
        auto& object = w->createDetached("receiver");
        object.transform().localPosition = {at.x, at.y, 0};
        body = &object.AddComponent<engine::ShapeRenderer>();
        receiver = &object.AddComponent<ColoredLaserReceiver>();
        receiver->renderer.emplace_back(body);
        receiver->Colors = palette();
        receiver->requiredColor = required;
        auto& element = object.AddComponent<game::SolidObstacle>();
        element.myTransform.reset(&object);
        element.ColorController.reset(receiver);
        receiver->OnMatch.addListener([this] { ++matches; });
        receiver->OnUnMatch.addListener([this] { ++unmatches; });
        w->attach(object);
    }
};

// Yellow (1) runs along y = 0 and cyan (3) up x = 2; they meet at (2,0) and mix to the wanted 2.
// With cyan off, 1 is left and the match ends.
TEST(ColoredLaserReceiverTest, FiresOnMatchAndOnUnMatchOnlyWhenTheStateChanges) {
    ReceiverBoard b(2, {2, 0});
    auto& halo = b.w.makeWith<game::ColoredObject>("halo");
    b.receiver->associatedObjects.emplace_back(&halo);
    b.caster("yellow", {0, 0}, {1, 0}, 1);
    auto& cyan = b.caster("cyan", {2, -2}, {0, 1}, 3);
    b.stepToFirstPicture();
    EXPECT_EQ(b.receiver->currentColor(), 2);
    EXPECT_EQ(b.matches, 1);
    b.scheduler->RecalculateAll();
    b.stepAfterRequest();
    EXPECT_EQ(b.matches, 1) << "the same beams again fire nothing";
    cyan.isActive = false;
    b.scheduler->RecalculateAll();
    b.stepAfterRequest();
    EXPECT_EQ(b.receiver->currentColor(), 1);
    EXPECT_EQ(b.unmatches, 1);
    EXPECT_EQ(b.body->material()->color(), b.receiver->Colors[2].baseColor) << "it always shows the colour it wants";
    EXPECT_EQ(halo.currentColor(), 2) << "and so do its associated objects";
}

TEST(ColoredLaserReceiverTest, ItsMarkIsACrossUntilTheWantedColourArrivesThenATick) {
    ReceiverBoard b(2, {2, 0});
    auto& mark = b.w.makeWith<engine::ShapeRenderer>("mark");
    auto& follower = b.w.makeWith<game::ReceiverMark>("follower");
    follower.receiver = b.receiver;
    follower.mark = &mark;
    b.w.step();
    EXPECT_EQ(mark.shape, "Cross");
    b.caster("yellow", {0, 0}, {1, 0}, 1);
    auto& cyan = b.caster("cyan", {2, -2}, {0, 1}, 3);
    b.stepToFirstPicture();
    // One more step lets the follower see the receiver's new state before the shape is read.
    b.w.step();
    EXPECT_EQ(mark.shape, "Check") << "yellow and cyan make the green it wants";
    cyan.isActive = false;
    b.scheduler->RecalculateAll();
    b.stepAfterRequest();
    b.w.step();
    EXPECT_EQ(mark.shape, "Cross");
}

TEST(ColoredLaserReceiverTest, AnUnlitReceiverHoldsNoColourAndMatchesOnlyWhenItWantsNone) {
    for (int16_t required : {int16_t{6}, int16_t{0}}) {
        // No caster is placed, so the receiver stays at 6. That meets a wish for 6 but not one for
        // 0: darkness does not pass for red.
        ReceiverBoard b(required, {5, 5});
        b.stepToFirstPicture();
        EXPECT_EQ(b.receiver->currentColor(), 6);
        EXPECT_EQ(b.matches, required == 6 ? 1 : 0);
    }
}

struct PrismBoard : Board {
    game::Prism* prism = nullptr;
    game::ColoredPrism* colour = nullptr;
    game::SolidObstacle* right = nullptr;
    game::SolidObstacle* left = nullptr;

    // From the prism at (0,2) the two diagonals lead to the walls at (2,4) and (-2,4), which catch
    // what leaves it.
    PrismBoard() {
        auto& object = w->createDetached("prism");
        object.transform().localPosition = {0, 2, 0};
        colour = &object.AddComponent<game::ColoredPrism>();
        prism = &object.AddComponent<game::Prism>();
        prism->myTransform.reset(&object);
        prism->Rotation = {0, -1};
        prism->ColorController.reset(colour);
        colour->ObstacleController.reset(prism);
        w->attach(object);
        right = &wall("right", {2, 4});
        left = &wall("left", {-2, 4});
    }
};

TEST(ColoredPrismTest, OneBeamSplitsIntoTheNeighbouringHues) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        PrismBoard b;
        // Which wall gets which hue is not fixed, so either order passes. Red is 0, with 5 and 1
        // beside it on the ring.
        b.w->random().setSeed(seed);
        b.caster("red", {0, 0}, {0, 1}, 0);
        b.stepToFirstPicture(1);
        const int16_t a = Board::colourOf(*b.right);
        const int16_t c = Board::colourOf(*b.left);
        EXPECT_TRUE((a == 5 && c == 1) || (a == 1 && c == 5)) << a << " " << c;
    }
}

TEST(ColoredPrismTest, TwoBeamsPassTheirMixOnUnsplit) {
    PrismBoard b;
    b.caster("red", {0, 0}, {0, 1}, 0);
    // This beam reaches the prism by (1,3). Red 0 and green 2 mix to 1; a split of 1 would show as
    // 0 or 2 on the left wall.
    b.caster("green", {2, 4}, {-1, -1}, 2);
    b.stepToFirstPicture(1);
    EXPECT_EQ(b.prism->IncomingLasersCount, 2);
    EXPECT_EQ(Board::colourOf(*b.left), 1);
}

TEST(ColoredPrismTest, EveryReadTakesTheOtherNeighbour) {
    PrismBoard b;
    b.colour->currentColor(3);
    // A read changes state, so the value is kept: an extra read here would swap the results
    // expected below. The neighbours of 3 are 2 and 4, so 6 - first is the other one.
    const int16_t first = b.colour->currentColor();
    EXPECT_TRUE(first == 2 || first == 4);
    EXPECT_EQ(b.colour->currentColor(), 6 - first);
    EXPECT_EQ(b.colour->currentColor(), first);
    b.colour->currentColor(6);
    const int16_t neutral = b.colour->currentColor();
    EXPECT_TRUE(neutral == 5 || neutral == 1) << "no colour splits as if it were red";
}

}  // namespace
