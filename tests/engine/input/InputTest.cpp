/*
 * Feeds made-up touch, wheel and key events to the input service and checks what it reports after
 * each world step. Injected events wait until the next step, which turns them into the state of
 * that frame. A finger or key shows one phase per frame, so events that arrive too close together
 * are spread over later frames instead of being lost. The pointer queries are a view of one chosen
 * finger.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "tests/support/TestInput.h"
#include "tests/support/TestWorld.h"

namespace input_test {

using engine::Input;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;
using testsupport::TestWorld;

class InputTest : public ::testing::Test {
protected:
    Input& in() { return w->service<Input>(); }
    // Gives null when the finger is not among the current touches. Tests that are not sure it is
    // there check the result before reading it.
    const engine::Touch* finger(int id) {
        for (const engine::Touch& t : in().touches())
            if (t.fingerId == id) return &t;
        return nullptr;
    }
    TestWorld w;
};

TEST_F(InputTest, TouchGoesThroughBeganStationaryMovedEndedWithDeltas) {
    in().injectTouch(0, TouchPhase::Began, {100, 200});
    w.step();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(finger(0)->phase, TouchPhase::Began);
    EXPECT_TRUE(in().pointerPressedThisFrame());
    EXPECT_TRUE(in().pointerHeld());

    w.step();  // no event: the finger is down and still
    EXPECT_EQ(finger(0)->phase, TouchPhase::Stationary);
    EXPECT_EQ(finger(0)->deltaPosition, Vec2(0, 0));
    EXPECT_FALSE(in().pointerPressedThisFrame());
    EXPECT_TRUE(in().pointerHeld());

    // Two moves in one frame add up.
    in().injectTouch(0, TouchPhase::Moved, {110, 200});
    // The steps are (10, 0) and (5, -10), so the frame's delta is (15, -10), measured from where
    // the finger stood at the last frame.
    in().injectTouch(0, TouchPhase::Moved, {115, 190});
    w.step();
    EXPECT_EQ(finger(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(finger(0)->deltaPosition, Vec2(15, -10));
    EXPECT_EQ(in().pointerDelta(), Vec2(15, -10));
    EXPECT_EQ(in().pointerPosition(), Vec2(115, 190));

    // The release carries a position too, and its last bit of travel counts: 120 - 115 = 5.
    in().injectTouch(0, TouchPhase::Ended, {120, 190});
    w.step();
    EXPECT_EQ(finger(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(finger(0)->deltaPosition, Vec2(5, 0));
    EXPECT_TRUE(in().pointerReleasedThisFrame());
    // In its last frame the finger is still listed, with phase Ended, but no longer counts as
    // held.
    EXPECT_FALSE(in().pointerHeld());

    w.step();
    EXPECT_EQ(in().touchCount(), 0);
    EXPECT_FALSE(in().pointerReleasedThisFrame());
    EXPECT_EQ(in().pointerDelta(), Vec2(0, 0));
}

TEST_F(InputTest, WheelNotchesOfAFrameAddUpAndLastOneFrame) {
    in().injectWheel({0, 1}, {10, 20});
    in().injectWheel({0, 0.5f}, {30, 40});
    in().injectWheel({0, std::nanf("")}, {50, 60});  // a broken reading is dropped
    w.step();
    // 1 + 0.5 = 1.5. A NaN that got through would spoil the sum, and the dropped event must not
    // move the wheel position to (50, 60) either.
    EXPECT_EQ(in().wheelDelta(), Vec2(0, 1.5f));
    EXPECT_EQ(in().wheelPosition(), Vec2(30, 40)) << "where the pointer was at the last notch";
    EXPECT_FALSE(in().pointerHeld()) << "turning the wheel touches nothing";
    w.step();
    EXPECT_EQ(in().wheelDelta(), Vec2(0, 0));
}

TEST_F(InputTest, AQuickTapInOneFrameIsStillSeenAsBeganThenEnded) {
    in().injectTouch(0, TouchPhase::Began, {10, 10});
    in().injectTouch(0, TouchPhase::Moved, {12, 10});
    in().injectTouch(0, TouchPhase::Ended, {12, 10});
    std::vector<TouchPhase> seen;
    Vec2 lastDelta;
    // Two frames are enough for the tap. The other two show that the finger is gone afterwards and
    // adds no further phase.
    for (int i = 0; i < 4; ++i) {
        w.step();
        if (const engine::Touch* t = finger(0)) {
            seen.push_back(t->phase);
            lastDelta = t->deltaPosition;
        }
    }
    // The move and the release share the second frame: one phase per frame, movement kept.
    EXPECT_EQ(seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
    EXPECT_EQ(lastDelta, Vec2(2, 0));
}

TEST_F(InputTest, FingersAreIndependentAndTheMouseIsThePrimaryPointer) {
    in().injectTouch(3, TouchPhase::Began, {50, 50});
    w.step();
    EXPECT_EQ(in().pointerPosition(), Vec2(50, 50)) << "the first finger is primary while the mouse is up";
    // Finger 0 is the mouse and takes over as pointer as soon as it lands. The pointer jumps from
    // (50, 50) to (300, 300), yet its delta stays zero, since the new finger itself has not moved.
    in().injectTouch(0, TouchPhase::Began, {300, 300});
    in().injectTouch(3, TouchPhase::Moved, {60, 50});
    w.step();
    EXPECT_EQ(finger(3)->phase, TouchPhase::Moved);
    EXPECT_EQ(finger(0)->phase, TouchPhase::Began);
    EXPECT_EQ(in().pointerPosition(), Vec2(300, 300));
    EXPECT_TRUE(in().pointerPressedThisFrame());
    EXPECT_EQ(in().pointerDelta(), Vec2(0, 0)) << "finger 3's movement is not the pointer's";
}

TEST_F(InputTest, StrayEventsDoNotInventOrLoseTouches) {
    in().injectTouch(5, TouchPhase::Ended, {1, 1});  // release of a finger never seen down
    w.step();
    EXPECT_EQ(in().touchCount(), 0);

    in().injectTouch(1, TouchPhase::Began, {1, 1});
    w.step();
    // The old touch has to finish before the new one starts, so this frame reports Cancelled and
    // the new Began, with its own position (9, 9), waits for the next frame.
    in().injectTouch(1, TouchPhase::Began, {9, 9});  // landed again without a release
    w.step();
    EXPECT_EQ(finger(1)->phase, TouchPhase::Cancelled);
    w.step();
    ASSERT_NE(finger(1), nullptr);
    EXPECT_EQ(finger(1)->phase, TouchPhase::Began);
    EXPECT_EQ(finger(1)->position, Vec2(9, 9));
}

TEST_F(InputTest, KeysAreDownForOneFrameAndHeldUntilReleased) {
    in().injectKey(Key::Escape, true);
    w.step();
    EXPECT_TRUE(in().keyDown(Key::Escape));
    EXPECT_TRUE(in().backPressed());
    EXPECT_TRUE(in().keyHeld(Key::Escape));
    w.step();
    EXPECT_FALSE(in().keyDown(Key::Escape));
    EXPECT_TRUE(in().keyHeld(Key::Escape));
    // The key is still held from the first press, so this event changes nothing.
    in().injectKey(Key::Escape, true);  // key repeat is not a new press
    w.step();
    EXPECT_FALSE(in().keyDown(Key::Escape));
    in().injectKey(Key::Escape, false);
    w.step();
    EXPECT_FALSE(in().keyHeld(Key::Escape));

    // Pressed and released between two frames: seen down, released a frame later.
    in().injectKey(Key::Space, true);
    // If both events were applied at once, the key would end the frame up and the press would
    // never be seen.
    in().injectKey(Key::Space, false);
    w.step();
    EXPECT_TRUE(in().keyDown(Key::Space));
    w.step();
    EXPECT_FALSE(in().keyHeld(Key::Space));
    EXPECT_FALSE(in().keyDown(Key::Space));
}

TEST(KeyFromName, KnowsTheGamesKeysAndRejectsOthers) {
    struct Case {
        const char* name;
        bool known;
        Key key;
    };
    // Names are case-sensitive, and "Back" is a second name for Escape. In the rejected rows
    // Key::Count only fills the slot and is not compared.
    const Case cases[] = {
        {"Escape", true, Key::Escape}, {"Back", true, Key::Escape}, {"Enter", true, Key::Enter},
        {"Space", true, Key::Space},   {"Left", true, Key::Left},   {"F3", true, Key::F3},
        {"escape", false, Key::Count}, {"", false, Key::Count},     {"Q", false, Key::Count},
    };
    for (const Case& c : cases) {
        // Reset for each row, so a key found for the row before cannot pass for this one.
        Key key = Key::Count;
        EXPECT_EQ(Input::keyFromName(c.name, key), c.known) << c.name;
        if (c.known) {
            EXPECT_EQ(key, c.key) << c.name;
        }
    }
}

TEST_F(InputTest, TestHelpersDriveWholeGestures) {
    std::vector<TouchPhase> phases;
    // The helpers step the world themselves, so the phase can be read straight after each call.
    testsupport::press(w, {5, 5});
    phases.push_back(finger(0)->phase);
    testsupport::moveTouch(w, {8, 5});
    phases.push_back(finger(0)->phase);
    testsupport::release(w, {8, 5});
    phases.push_back(finger(0)->phase);
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
    testsupport::pressKey(w, Key::Enter);
    EXPECT_FALSE(in().keyHeld(Key::Enter));
}

}  // namespace input_test
