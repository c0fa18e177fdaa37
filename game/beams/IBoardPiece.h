#pragma once

namespace game {

// A component whose state fields (engine::TypeBuilder::stateField) are part of the board: a
// controller's index, a switch's state, a picked colour, a free-move cell. The board API
// (game/board) captures and writes back those fields and then lets the piece catch up.
class IBoardPiece {
public:
    virtual ~IBoardPiece() = default;
    // The state fields have just been written back: bring everything that follows from them in
    // line at once (the element's cell, facing and switch, its picture, its colour), with no
    // sound and no tween. The board asks for the recalculation itself.
    virtual void RestoreBoardState() = 0;
};

}  // namespace game
