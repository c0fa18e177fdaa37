/*
 * Checks when a pair of transitions begins its two players: one kind of pair starts a player
 * inside the call, the other after a wait counted in game time. Each case builds a fresh world and
 * a Panel, asks the pair for a side, steps the world and reads isPlaying() on the players. The
 * pair and both players sit on one object, so switching that object off reaches all three.
 */
#include <gtest/gtest.h>

#include "engine/anim/TransitionPlayer.h"
#include "engine/object/World.h"
#include "game/presentation/transitions/DoubleSideClickTransition.h"
#include "game/presentation/transitions/DoubleSideDelayTransition.h"
#include "tests/support/TestWorld.h"

namespace {

// A pair whose players count their own runs.
template <class Pair>
struct Panel {
    explicit Panel(testsupport::TestWorld& w) {
        auto& object = w.make("Panel");
        forward = &object.AddComponent<engine::TransitionPlayer>();
        backward = &object.AddComponent<engine::TransitionPlayer>();
        // The one-second step outlasts the checks. A player begun by mistake after a 0.5 s wait
        // would still be playing when read at 1.0 s, so a false reading means it did not begin.
        for (engine::TransitionPlayer* p : {forward, backward}) {
            engine::TransitionStep step;
            step.property = engine::TransitionProperty::Alpha;
            step.duration = 1.0f;
            p->steps.push_back(step);
        }
        pair = &object.AddComponent<Pair>();
        pair->ForwardTransition() = forward;
        pair->BackwardTransition() = backward;
    }
    engine::GameObject& object() { return pair->gameObject(); }
    engine::TransitionPlayer* forward = nullptr;
    engine::TransitionPlayer* backward = nullptr;
    Pair* pair = nullptr;
};

TEST(DoubleSideClickTransition, BeginsEachSideAtOnceWithoutStoppingTheOther) {
    testsupport::TestWorld w;
    Panel<game::DoubleSideClickTransition> panel(w);
    panel.pair->StartForwardTransition();
    EXPECT_TRUE(panel.forward->isPlaying());
    w.stepSeconds(0.5f);
    panel.pair->StartReverseTransition();
    EXPECT_TRUE(panel.forward->isPlaying());
    EXPECT_TRUE(panel.backward->isPlaying());
}

TEST(DoubleSideDelayTransition, BeginsAfterTheDelayOfGameTime) {
    testsupport::TestWorld w;
    Panel<game::DoubleSideDelayTransition> panel(w);
    panel.pair->StartForwardTransition(0.0f);
    EXPECT_FALSE(panel.forward->isPlaying()) << "even no delay waits for the next frame";
    w.step();
    EXPECT_TRUE(panel.forward->isPlaying());

    panel.pair->StartReverseTransition(0.5f);
    // At scale 0 the stepped second adds nothing to the 0.5 s wait. Once the scale is 1 again,
    // 0.55 s covers the whole wait with a little to spare.
    w->time().timeScale = 0.0f;
    w.stepSeconds(1.0f);
    EXPECT_FALSE(panel.backward->isPlaying()) << "a paused game holds the wait";
    w->time().timeScale = 1.0f;
    w.stepSeconds(0.55f);
    EXPECT_TRUE(panel.backward->isPlaying());
}

TEST(DoubleSideDelayTransition, BothRequestsOfOneMomentBegin) {
    testsupport::TestWorld w;
    Panel<game::DoubleSideDelayTransition> panel(w);
    panel.pair->StartForwardTransition(0.2f);
    // The second request must not replace the first, though both waits end together.
    panel.pair->StartReverseTransition(0.2f);
    w.stepSeconds(0.25f);
    EXPECT_TRUE(panel.forward->isPlaying());
    EXPECT_TRUE(panel.backward->isPlaying());
}

TEST(DoubleSideDelayTransition, ASwitchedOffObjectNeverBeginsItsPlayers) {
    testsupport::TestWorld w;
    Panel<game::DoubleSideDelayTransition> waiting(w);
    waiting.pair->StartForwardTransition(0.5f);
    waiting.object().SetActive(false);
    w.step();
    waiting.object().SetActive(true);
    w.stepSeconds(1.0f);
    EXPECT_FALSE(waiting.forward->isPlaying()) << "a wait dropped with its object";

    // This panel is switched back on before any step, so the request has to be dropped at the call
    // itself, not by a frame spent switched off.
    Panel<game::DoubleSideDelayTransition> off(w);
    off.object().SetActive(false);
    off.pair->StartReverseTransition(0.5f);
    off.object().SetActive(true);
    w.stepSeconds(1.0f);
    EXPECT_FALSE(off.backward->isPlaying()) << "a request while off";
}

}  // namespace
