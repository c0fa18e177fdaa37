#pragma once
// One move of the player on a board, as the game means it (turn this element, step it along its
// rail, switch it, pick its next colour, drop it on that cell) and as the input that makes it (a
// tap or a drag at board positions, a line of a `halflight-cli run` script).
#include <cstdint>
#include <string>

#include "engine/core/Vec2.h"

namespace game {

struct BoardMove {
    enum class Kind : uint8_t {
        Turn,        // a tap that turns a rotation controller
        Step,        // a tap that steps a rail
        Toggle,      // a tap that switches an element on or off
        PickColour,  // a tap that picks a caster's next colour
        Tap,         // a tap on a button whose hook does something else
        Drop,        // a drag of a free-moving element onto a cell
    };

    Kind kind = Kind::Tap;
    // The button (taps) or free-move controller (drops) in the board's own order, the same in
    // every world that holds the level.
    uint16_t piece = 0;
    engine::Vec2 at;  // where the finger lands
    engine::Vec2 to;  // where a drag lets go: the cell of a drop
    std::string path;  // the object the finger touches, for people

    // "turn board/mirror-1", "drop carried on -0.5,-2".
    std::string label() const;
    // The input line: "tap X Y" or "drag X1 Y1 X2 Y2 FRAMES", with the label as a comment.
    std::string input() const;

    static constexpr int kDragFrames = 10;
};

// Shortest decimal text of a board coordinate ("1.5", "-2", "0.25").
std::string boardCoordinate(float value);

}  // namespace game
