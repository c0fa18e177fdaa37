#pragma once
// The player's undo and restart. Every time the board settles after a change, the history keeps
// its state; undo takes back the last move (a move still settling is taken back at once, as far
// as the level's start), restart puts the start back as one more step, which undo takes back
// like a move. Both restore through the board API, with
// no scene load, and recalculate: the beams come back as they were. Neither spends or counts as
// a hint, the level clock runs on, and both are refused while the win is being confirmed, after
// it, and while a panel holds the clicks.
//
// It also counts the player's moves for the level's par: every touch that reached a board
// element and changed the board is one move (several quick taps that settle as one change still
// count one each), a touch that changed nothing is none, undo takes back what the move it undoes
// counted and restart sets the count to 0 (undoing the restart gives the count back). The count goes to the level manager every frame.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/object/Component.h"
#include "game/board/Board.h"

namespace game {

class BoardHistory : public engine::Component {
    HL_OBJECT(BoardHistory)
public:
    void Undo();
    void Restart();

    // Settled states kept, the start first (0 before the level has first settled).
    size_t Depth() const { return history_.size(); }
    bool IsRefused() const;
    // The moves that brought the board to where it stands now.
    int Moves();

    void onEnable() override;
    void onDestroy() override;

private:
    // At the end of every frame: a board counts as settled only once the level's check has
    // judged it and its tweens have ended, both late in the frame, so the state is kept in the
    // frame it settles, before the next frame's touches can move it on.
    engine::Routine watch();
    void keep();
    bool ready();
    void backTo(const BoardState& state);

    std::unique_ptr<Board> board_;
    std::vector<BoardState> history_;
    // Moves counted up to each kept state, parallel to history_.
    std::vector<int> moves_;
    // The touch count when the last state was kept or the touches since were found to change nothing.
    int countedTouches_ = 0;
    int recordedRecalculation_ = -1;
};

}  // namespace game
