#pragma once
// Touches and keys for tests, in screen pixels through engine::Input, one frame per event so
// each phase is seen. Header-only on purpose: tests that never touch input do not link the
// input module.
#include "engine/core/Vec2.h"
#include "engine/input/Input.h"
#include "tests/support/TestWorld.h"

namespace testsupport {

inline engine::Input& input(TestWorld& w) { return w->service<engine::Input>(); }

// Finger down at `screen`; steps one frame.
inline void press(TestWorld& w, engine::Vec2 screen, int finger = 0) {
    input(w).injectTouch(finger, engine::TouchPhase::Began, screen);
    w.step();
}
inline void moveTouch(TestWorld& w, engine::Vec2 screen, int finger = 0) {
    input(w).injectTouch(finger, engine::TouchPhase::Moved, screen);
    w.step();
}
inline void release(TestWorld& w, engine::Vec2 screen, int finger = 0) {
    input(w).injectTouch(finger, engine::TouchPhase::Ended, screen);
    w.step();
}
// Down one frame, up the next.
inline void tap(TestWorld& w, engine::Vec2 screen, int finger = 0) {
    press(w, screen, finger);
    release(w, screen, finger);
}
// Down at `from`, `frames` even moves to `to`, up at `to`.
inline void drag(TestWorld& w, engine::Vec2 from, engine::Vec2 to, int frames = 10, int finger = 0) {
    press(w, from, finger);
    for (int i = 1; i <= frames; ++i) moveTouch(w, from + (to - from) * (static_cast<float>(i) / frames), finger);
    release(w, to, finger);
}
// Down one frame, up the next.
inline void pressKey(TestWorld& w, engine::Key key) {
    input(w).injectKey(key, true);
    w.step();
    input(w).injectKey(key, false);
    w.step();
}

}  // namespace testsupport
