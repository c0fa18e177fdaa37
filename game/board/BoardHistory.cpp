#include "game/board/BoardHistory.h"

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

void BoardHistory::onUpdate() {
    if (!ready() || !board_->settled()) return;
    const int recalculation = LasersManager::instance ? LasersManager::instance->completedRecalculations() : 0;
    if (recalculation == recordedRecalculation_) return;
    recordedRecalculation_ = recalculation;
    BoardState state = board_->capture();
    if (history_.empty() || history_.back() != state) history_.push_back(std::move(state));
}

void BoardHistory::backTo(const BoardState& state) {
    ControllerPieces::playSound("Click");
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
    backTo(history_.back());
}

void BoardHistory::Restart() {
    if (IsRefused() || !ready() || history_.empty()) return;
    history_.resize(1);
    backTo(history_.front());
}

void BoardHistory::onDestroy() { board_.reset(); }

}  // namespace game
