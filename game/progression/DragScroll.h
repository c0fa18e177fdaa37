#pragma once
// Turns dragging anywhere in a screen region into a smoothed scroll speed that keeps gliding
// after the finger lifts and slows down by a fixed step per frame. The first frame of a press in
// the region never moves anything, so a press that slides in from outside does not jump.
// While the speed is not zero `ToDisable` is switched off, so a drag does not also tap. On the
// desktop a mouse wheel turned over the region gives the same glide a short flick would.
#include "engine/core/Vec2.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/progression/directionProvider.h"

namespace game {

class DragScroll : public engine::Component, public directionProvider {
    HL_OBJECT(DragScroll)
public:
    bool isY = true;
    bool acceleration = true;
    float accelerationCoef = 0.1f;
    // Screen fractions, origin at the bottom left.
    engine::Vec2 leftTopLimits{0.0f, 1.0f};
    engine::Vec2 rightBottomLimits{1.0f, 0.0f};
    engine::Vec2 curMousePos;
    float dir = 0.0f;
    bool firstTime = false;
    float speedPercent = 0.5f;
    engine::Ref<engine::Component> ToDisable;

    float direction() const override { return dir; }
    void direction(float value) override { dir = value; }

    // One frame's update from the pointer's state; onUpdate feeds it the engine's input.
    void step(bool held, engine::Vec2 pointerFraction, engine::Vec2 pointerDelta);
    // Wheel notches (positive: away from the user, towards the top of the region's content)
    // turned with the pointer at `pointerFraction`, on a screen `screenHeight` pixels high.
    void wheel(engine::Vec2 pointerFraction, float notches, float screenHeight);
    // One notch is a flick of this share of the screen's height in a frame.
    static constexpr float kWheelFlick = 0.012f;
    static constexpr float kWheelMaxNotches = 3.0f;
    bool inRegion(engine::Vec2 fraction) const;

    void onUpdate() override;
};

}  // namespace game
