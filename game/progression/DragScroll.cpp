#include "game/progression/DragScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Screen.h"

namespace game {

bool DragScroll::inRegion(engine::Vec2 p) const {
    return p.y < leftTopLimits.y && p.y > rightBottomLimits.y && p.x > leftTopLimits.x && p.x < rightBottomLimits.x;
}

void DragScroll::step(bool held, engine::Vec2 pointerFraction, engine::Vec2 pointerDelta) {
    // Authored weights outside their range would make the speed grow without end (and hold every
    // tap back as "still scrolling"), so they are kept to what they can mean.
    const float weight = std::clamp(speedPercent, 0.0f, 1.0f);
    const float decay = std::max(accelerationCoef, 0.0f);
    if (held) {
        curMousePos = pointerFraction;
        if (inRegion(curMousePos)) {
            const float movement = isY ? pointerDelta.y : pointerDelta.x;
            dir = dir * (1.0f - weight) + movement * weight;
            if (!std::isfinite(dir)) dir = 0.0f;
            if (!firstTime) {
                dir = 0.0f;
                firstTime = true;
            }
        }
    } else {
        firstTime = false;
    }
    if (dir == 0.0f) {
        if (ToDisable) ToDisable->setEnabled(true);
        return;
    }
    if (ToDisable) ToDisable->setEnabled(false);
    if (acceleration) {
        if (std::fabs(dir) > 1.05f * decay) dir -= std::copysign(decay, dir);
        if (std::fabs(dir) <= 1.05f * decay) dir = 0.0f;
    } else {
        dir = 0.0f;
    }
}

void DragScroll::wheel(engine::Vec2 pointerFraction, float notches, float screenHeight) {
    if (notches == 0.0f || !std::isfinite(notches) || !inRegion(pointerFraction)) return;
    // Turning the wheel away moves the content the way a finger dragging down would. A glide
    // runs about as far as the square of its speed, so a fast spin is capped at a few notches'
    // speed: one notch moves about a row, a spin a few rows a moment, never the whole map at once.
    const float flick = kWheelFlick * screenHeight;
    dir = std::clamp(dir - notches * flick, -kWheelMaxNotches * flick, kWheelMaxNotches * flick);
    if (!std::isfinite(dir)) dir = 0.0f;
}

void DragScroll::onUpdate() {
    const engine::Input* input = world().findService<engine::Input>();
    if (!input) return;
    const engine::Screen* screen = world().findService<engine::Screen>();
    const float width = screen && screen->width > 0 ? static_cast<float>(screen->width) : 1.0f;
    const float height = screen && screen->height > 0 ? static_cast<float>(screen->height) : 1.0f;
    const engine::Vec2 position = input->pointerPosition();
    const engine::Vec2 hover = input->wheelPosition();
    wheel({hover.x / width, hover.y / height}, isY ? input->wheelDelta().y : input->wheelDelta().x, height);
    const float before = dir;
    step(input->pointerHeld(), {position.x / width, position.y / height}, input->pointerDelta());
    // A glide goes on by itself until it has slowed to nothing, and one frame more: the frame
    // after it stops gives the map its buttons back.
    if (dir != 0.0f || before != 0.0f) world().requestFrame();
}

HL_REGISTER_OBJECT(DragScroll, engine::Component) {
    type.field<&DragScroll::isY>("isY");
    type.field<&DragScroll::acceleration>("acceleration");
    type.field<&DragScroll::accelerationCoef>("accelerationCoef");
    type.field<&DragScroll::leftTopLimits>("leftTopLimits");
    type.field<&DragScroll::rightBottomLimits>("rightBottomLimits");
    type.field<&DragScroll::curMousePos>("curMousePos");
    type.field<&DragScroll::dir>("dir");
    type.field<&DragScroll::firstTime>("firstTime");
    type.field<&DragScroll::speedPercent>("speedPercent");
    type.field<&DragScroll::ToDisable>("ToDisable");
    type.implements("directionProvider");
}

}  // namespace game
