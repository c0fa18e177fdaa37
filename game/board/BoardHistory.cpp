#include "game/board/BoardHistory.h"

#include <algorithm>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/beams/LasersManager.h"
#include "game/colour/GameData.h"
#include "game/manipulation/ControllerPieces.h"
#include "game/play/LevelManager.h"

namespace game {

HL_REGISTER_OBJECT(BoardHistory, engine::Component) {
    type.method<&BoardHistory::Undo>("Undo");
    type.method<&BoardHistory::Restart>("Restart");
}

bool BoardHistory::IsRefused() const {
    if (GameData::Win || !GameData::AllowClicks) return true;
    const LevelManager* level = LevelManager::instance;
    return level && level->isConfirmingWin();
}

bool BoardHistory::ready() {
    // The board is read once the level has first settled: every element, drag handle and
    // indicator exists by then.
    if (!board_) {
        if (!LasersManager::instance || LasersManager::instance->completedRecalculations() == 0) return false;
        board_ = std::make_unique<Board>(world());
    }
    return true;
}

int BoardHistory::Moves() {
    if (!ready() || history_.empty()) return 0;
    // A move still settling counts already: the win is confirmed before its board is kept.
    const int pending = std::max(1, ControllerPieces::touchCount() - countedTouches_);
    return moves_.back() + (board_->capture() != history_.back() ? pending : 0);
}

void BoardHistory::onEnable() { StartRoutine(watch()); }

engine::Routine BoardHistory::watch() {
    for (;;) {
        // A record of what the frame changed: it has nothing to record in a frame of its own.
        co_await engine::PollEndOfFrame{};
        keep();
    }
}

void BoardHistory::keep() {
    const bool settled = ready() && board_->settled();
    if (settled) {
        const int recalculation = LasersManager::instance ? LasersManager::instance->completedRecalculations() : 0;
        if (recalculation != recordedRecalculation_) {
            recordedRecalculation_ = recalculation;
            BoardState state = board_->capture();
            if (history_.empty()) {
                history_.push_back(std::move(state));
                moves_.push_back(0);
            } else if (history_.back() != state) {
                history_.push_back(std::move(state));
                moves_.push_back(moves_.back() + std::max(1, ControllerPieces::touchCount() - countedTouches_));
            }
        }
        // Touches that settled into no change (a refused step, a tap that turned a piece full
        // circle before the board settled) are no moves.
        countedTouches_ = ControllerPieces::touchCount();
    }
    // A settled board has been kept; only a board on its way needs a fresh look.
    if (LevelManager* level = LevelManager::instance)
        level->playerMoves = settled && !moves_.empty() ? moves_.back() : Moves();
}

void BoardHistory::backTo(const BoardState& state) {
    ControllerPieces::playSound("Click");
    countedTouches_ = ControllerPieces::touchCount();
    board_->restore(state);
}

void BoardHistory::Undo() {
    if (IsRefused() || !ready() || history_.empty()) return;
    // A move that has not settled yet is the one to take back: its board is not recorded.
    if (board_->capture() != history_.back()) {
        backTo(history_.back());
        return;
    }
    if (history_.size() < 2) return;
    history_.pop_back();
    moves_.pop_back();
    backTo(history_.back());
}

void BoardHistory::Restart() {
    if (IsRefused() || !ready() || history_.empty()) return;
    // The restart is one more step of the history, so Undo takes it back: the board as it stood
    // before the restart (its last settled state), with the moves it had counted.
    const BoardState start = history_.front();
    if (history_.back() != start) {
        history_.push_back(start);
        moves_.push_back(0);
    }
    backTo(start);
}

void BoardHistory::onDestroy() { board_.reset(); }

}  // namespace game
