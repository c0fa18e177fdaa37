/*
 * Renders a move as a description for people and as a script line that carries the same
 * description after a #.
 */
#include "game/board/BoardMove.h"

#include <cmath>

#include "engine/core/FloatText.h"

namespace game {

std::string boardCoordinate(float value) {
    // Float noise and negative zero become plain 0, so -0.0000001 is not printed as a tiny or
    // signed number.
    if (std::fabs(value) < 1e-6f) value = 0.0f;
    return engine::floatText(value);
}

std::string BoardMove::label() const {
    switch (kind) {
        case Kind::Turn: return "turn " + path;
        case Kind::Step: return "step " + path;
        case Kind::Toggle: return "switch " + path;
        case Kind::PickColour: return "next colour " + path;
        case Kind::Tap: return "tap " + path;
        case Kind::Drop: return "drop " + path + " on " + boardCoordinate(to.x) + "," + boardCoordinate(to.y);
    }
    // Reached only when kind holds a value outside the enumerators.
    return path;
}

std::string BoardMove::input() const {
    if (kind == Kind::Drop)
        return "drag " + boardCoordinate(at.x) + " " + boardCoordinate(at.y) + " " + boardCoordinate(to.x) + " " +
               boardCoordinate(to.y) + " " + std::to_string(kDragFrames) + "  # " + label();
    return "tap " + boardCoordinate(at.x) + " " + boardCoordinate(at.y) + "  # " + label();
}

}  // namespace game
