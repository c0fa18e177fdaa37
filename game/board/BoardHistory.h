#pragma once
// The player's undo and restart. Every time the board settles after a change, the history keeps
// its state; undo takes back the last move (a move still settling is taken back at once, as far
// as the level's start), restart puts the start back. Both restore through the board API, with
// no scene load, and recalculate: the beams come back as they were. Neither spends or counts as
// a hint, the level clock runs on, and both are refused while the win is being confirmed, after
// it, and while a panel holds the clicks.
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

    void onUpdate() override;
    void onDestroy() override;

private:
    bool ready();
    void backTo(const BoardState& state);

    std::unique_ptr<Board> board_;
    std::vector<BoardState> history_;
    int recordedRecalculation_ = -1;
};

}  // namespace game
