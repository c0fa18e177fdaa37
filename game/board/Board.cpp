/*
 * Turns a loaded level into a flat block of bytes and back, and lists and plays the moves open on
 * it. The constructor walks the object tree once and fixes the order of pieces, elements, buttons
 * and movers; that order is both the byte layout of a state and the meaning of a move's piece
 * index. States and moves therefore belong to the board that made them. After a move or a restore,
 * the board has to settle before its beams and its win flag can be relied on.
 */
#include "game/board/Board.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/anim/TransitionPlayer.h"
#include "engine/input/Collider2D.h"
#include "engine/input/Physics2D.h"
#include "engine/object/PerWorld.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/tween/TweenManager.h"
#include "game/beams/AObstacle.h"
#include "game/beams/IBoardPiece.h"
#include "game/beams/LasersManager.h"
#include "game/beams/ModifiableObjectsContainer.h"
#include "game/beams/PoolingManager.h"
#include "game/colour/GameData.h"
#include "game/colour/ReceiverMark.h"
#include "game/manipulation/Button.h"
#include "game/manipulation/FreeMoveController.h"
#include "game/manipulation/ITouchReceiver.h"
#include "game/manipulation/PositionDrag.h"
#include "game/play/Blob.h"
#include "game/play/LevelManager.h"

namespace game {
namespace {

// The state fields of a type, base fields first.
void stateFields(const engine::TypeInfo& type, std::vector<const engine::FieldInfo*>& out) {
    // The recursion runs before the type's own fields are added, so the order is the same for each
    // component of a type. The list points into the type information and does not copy it.
    if (type.base) stateFields(*type.base, out);
    for (const engine::FieldInfo& field : type.fields)
        if (field.stateSize > 0) out.push_back(&field);
}

// What a button's tap does, from the hook it calls.
BoardMove::Kind tapKind(const Button& button) {
    // The first call with a known name decides, and calls with other names are passed over: a
    // button that calls something unknown and then Rotate is a Turn.
    for (const engine::PersistentCall& call : button.OnClick.persistentCalls()) {
        const std::string& m = call.method;
        if (m == "Rotate" || m == "RotateToIndex") return BoardMove::Kind::Turn;
        if (m == "Move" || m == "MoveToIndex") return BoardMove::Kind::Step;
        if (m == "Toggle") return BoardMove::Kind::Toggle;
        if (m == "ChangeColor") return BoardMove::Kind::PickColour;
    }
    return BoardMove::Kind::Tap;
}

bool sameCell(engine::Vec2 a, engine::Vec2 b) { return std::fabs(a.x - b.x) < 0.1f && std::fabs(a.y - b.y) < 0.1f; }

}  // namespace

Board::Board(engine::World& world) : world_(&world) {
    // Opened before the pool is looked up, so that PoolingManager::instance is read as code of
    // this world.
    const engine::WorldScope scope(world);
    // Segments and markers are the drawing of the board, handed out by the pool: not board.
    const engine::GameObject* pool = PoolingManager::instance ? &PoolingManager::instance->gameObject() : nullptr;
    for (const auto& root : world.roots()) collect(*root, pool);
}

void Board::collect(engine::GameObject& object, const engine::GameObject* pool) {
    // Returning here skips the pool's children as well, so nothing beneath it is collected.
    if (&object == pool) return;
    if (object.GetComponent<AObstacle>()) {
        // The place in elements_ is also the bit number of this object in a state: element 10 is
        // bit 2 of the second byte after the fields.
        elements_.emplace_back(&object);
    }
    for (const auto& component : object.components()) {
        if (!component) continue;
        Piece piece;
        stateFields(component->type(), piece.fields);
        if (!piece.fields.empty()) {
            // Added up in the same walk that fills pieces_, so the total matches what capture()
            // writes and restore() reads.
            for (const engine::FieldInfo* field : piece.fields) stateSize_ += field->stateSize;
            piece.component.reset(component.get());
            // Null for a component that does not implement IBoardPiece; its fields are still saved
            // and written back, but nothing is called on it afterwards.
            piece.restorer = dynamic_cast<IBoardPiece*>(component.get());
            pieces_.push_back(std::move(piece));
        }
        if (auto* button = dynamic_cast<Button*>(component.get()))
            buttons_.push_back({button, tapKind(*button), object.path(),
                                object.GetComponent<ITouchReceiver>() == static_cast<ITouchReceiver*>(button)});
        if (auto* mover = dynamic_cast<FreeMoveController*>(component.get())) movers_.push_back({mover, object.path()});
        if (auto* transition = dynamic_cast<engine::TransitionPlayer*>(component.get())) transitions_.emplace_back(transition);
        if (auto* blob = dynamic_cast<Blob*>(component.get())) blobs_.emplace_back(blob);
        if (auto* mark = dynamic_cast<ReceiverMark*>(component.get())) marks_.emplace_back(mark);
    }
    for (const auto& child : object.children()) collect(*child, pool);
}

BoardState Board::capture() const {
    const engine::WorldScope scope(*world_);
    BoardState state;
    // One bit for each element, rounded up to whole bytes: 9 elements take 2 bytes after the
    // fields.
    state.reset(stateSize_ + (elements_.size() + 7) / 8);
    uint8_t* out = state.bytes();
    for (const Piece& piece : pieces_) {
        engine::Component* component = piece.component.get();
        for (const engine::FieldInfo* field : piece.fields) {
            // A component that is gone still fills its place with zeros. Leaving it out would
            // shift every field after it, and two captures of the same board could not be
            // compared.
            if (component) std::memcpy(out, field->address(component), field->stateSize);
            else std::memset(out, 0, field->stateSize);
            out += field->stateSize;
        }
    }
    for (size_t k = 0; k < elements_.size(); ++k) {
        const engine::GameObject* element = elements_[k].get();
        // Only set bits are written, so this counts on the bytes being zero after reset(). A
        // missing element reads as switched off.
        if (element && element->activeSelf()) out[k / 8] = static_cast<uint8_t>(out[k / 8] | (1 << (k % 8)));
    }
    state.seal();
    return state;
}

bool Board::restore(const BoardState& state) {
    const engine::WorldScope scope(*world_);
    // Checked before anything is touched, so a refusal leaves even the running tweens alone. It
    // also keeps the reads below inside the state's bytes.
    if (state.size() != stateSize_ + (elements_.size() + 7) / 8) return false;
    world_->service<engine::TweenManager>().finishAll();
    changed_.clear();
    bool anything = false;
    const uint8_t* in = state.data();
    for (const Piece& piece : pieces_) {
        engine::Component* component = piece.component.get();
        bool differs = false;
        for (const engine::FieldInfo* field : piece.fields) {
            if (component) {
                void* address = field->address(component);
                // Fields are compared and copied as raw bytes, so a state field has to be a plain
                // value that owns nothing. Unchanged fields are not written, which keeps untouched
                // pieces out of changed_.
                if (std::memcmp(address, in, field->stateSize) != 0) {
                    std::memcpy(address, in, field->stateSize);
                    differs = true;
                }
            }
            in += field->stateSize;
        }
        if (!differs) continue;
        anything = true;
        // The restorer is a raw pointer, but differs can only be true when the Ref still gave a
        // live component.
        if (piece.restorer) changed_.push_back(piece.restorer);
    }
    for (size_t k = 0; k < elements_.size(); ++k) {
        engine::GameObject* element = elements_[k].get();
        const bool on = (in[k / 8] >> (k % 8)) & 1;
        if (!element || element->activeSelf() == on) continue;
        element->SetActive(on);
        anything = true;
    }
    // Called only after all fields and active flags are in place, so a piece that looks at its
    // neighbours finds the restored board and not a half-written one.
    for (IBoardPiece* piece : changed_) piece->RestoreBoardState();
    // Requested last, once the pieces have caught up. Restoring the state the board already has
    // asks for nothing.
    if (anything)
        if (ModifiableObjectsContainer* container = ModifiableObjectsContainer::instance) container->RecalculateAll();
    return true;
}

std::vector<BoardMove> Board::moves() const {
    const engine::WorldScope scope(*world_);
    std::vector<BoardMove> out;
    if (!GameData::AllowClicks) return out;
    const engine::Physics2D& physics = world_->service<engine::Physics2D>();
    for (size_t k = 0; k < buttons_.size(); ++k) {
        Button* button = buttons_[k].button.get();
        if (!button || !button->isActiveAndEnabled()) continue;
        engine::GameObject& object = button->gameObject();
        const engine::Collider2D* collider = object.GetComponent<engine::Collider2D>();
        if (!collider || !collider->isActiveAndEnabled()) continue;
        const engine::Vec3 at = object.transform().position();
        const engine::Vec2 point{at.x + collider->offset.x, at.y + collider->offset.y};
        // The finger reaches the button only where no other collider lies on top of it.
        const engine::RaycastHit2D hit = physics.raycast(point, {0.0f, 0.0f});
        // The zero-length ray asks what lies at that point. Objects are compared and not
        // colliders, so a hit on a second collider of the same object still counts.
        if (!hit || &hit.collider->gameObject() != &object || !buttons_[k].firstReceiver) continue;
        BoardMove move;
        move.kind = buttons_[k].kind;
        // An index into buttons_ here, but into movers_ for a Drop; apply() looks at the kind
        // first to pick the list.
        move.piece = static_cast<uint16_t>(k);
        move.at = point;
        move.path = buttons_[k].path;
        out.push_back(std::move(move));
    }
    for (size_t k = 0; k < movers_.size(); ++k) {
        FreeMoveController* mover = movers_[k].controller.get();
        PositionDrag* drag = mover ? mover->dragController.get() : nullptr;
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // steps; deltaMove is a divisor below.
        if (!mover || !mover->isActiveAndEnabled() || !drag || !mover->controlledObject || !(mover->deltaMove > 0.0f)) continue;
        const engine::Vec2 from = drag->handlePosition();
        const engine::Vec2 current = mover->getCurrentPosition();
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        // Three corners are enough to bound an upright rectangle. The first one seeds the bounds,
        // as otherwise the initial 0 would count as a corner: x from 2 to 4 would become 0 to 4.
        for (size_t c = 0; c < mover->corners.size() && c < 3; ++c) {
            const engine::Vec2 corner = mover->corners[c];
            minX = c == 0 ? corner.x : std::min(minX, corner.x);
            maxX = c == 0 ? corner.x : std::max(maxX, corner.x);
            minY = c == 0 ? corner.y : std::min(minY, corner.y);
            maxY = c == 0 ? corner.y : std::max(maxY, corner.y);
        }
        // The small addition absorbs rounding: a width of 2 with steps of 0.5 is 4 columns even if
        // the division gives 3.9999998. The loops include both ends, so that makes 5 cells across.
        const int columns = static_cast<int>(std::floor((maxX - minX) / mover->deltaMove + 1e-3f));
        const int rows = static_cast<int>(std::floor((maxY - minY) / mover->deltaMove + 1e-3f));
        // A mover whose grid is too large offers no drops at all, rather than a cut-off part of
        // them.
        if (columns > FreeMoveController::kMaxCellsPerSide || rows > FreeMoveController::kMaxCellsPerSide) continue;
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= columns; ++i) {
                const engine::Vec2 cell{minX + mover->deltaMove * static_cast<float>(i),
                                        minY + mover->deltaMove * static_cast<float>(j)};
                if (sameCell(cell, current)) continue;
                BoardMove move;
                move.kind = BoardMove::Kind::Drop;
                move.piece = static_cast<uint16_t>(k);
                // A drop starts at the drag handle, where a finger would take hold, and ends at
                // the cell in move.to.
                move.at = from;
                move.to = cell;
                move.path = movers_[k].path;
                out.push_back(std::move(move));
            }
    }
    return out;
}

bool Board::apply(const BoardMove& move) {
    const engine::WorldScope scope(*world_);
    if (move.kind == BoardMove::Kind::Drop) {
        if (move.piece >= movers_.size()) return false;
        FreeMoveController* mover = movers_[move.piece].controller.get();
        // Checked again although moves() did so, because the piece may have gone or been switched
        // off, or clicks blocked, since the list was made.
        if (!mover || !mover->isActiveAndEnabled() || !GameData::AllowClicks) return false;
        mover->Move(move.to);
        return true;
    }
    if (move.piece >= buttons_.size()) return false;
    Button* button = buttons_[move.piece].button.get();
    if (!button || !button->isActiveAndEnabled() || !GameData::AllowClicks) return false;
    button->OnTouch();
    return true;
}

bool Board::settled() const {
    const engine::WorldScope scope(*world_);
    // Here and below, a manager that does not exist has nothing to wait for, so its test is passed
    // over.
    if (const ModifiableObjectsContainer* container = ModifiableObjectsContainer::instance)
        if (container->scheduled) return false;
    // A count of 0 means the beams have not been worked out even once, so a freshly loaded board
    // is not settled yet.
    if (const LasersManager* lasers = LasersManager::instance)
        if (lasers->isRecalculating() || lasers->completedRecalculations() == 0) return false;
    if (world_->service<engine::TweenManager>().endingCount() > 0) return false;
    for (const Mover& mover : movers_)
        if (const FreeMoveController* controller = mover.controller.get())
            if (const PositionDrag* drag = controller->dragController.get())
                if (drag->isrunning || drag->isHandingOver()) return false;
    if (const LevelManager* level = LevelManager::instance)
        if (level->isConfirmingWin() || !level->hasCheckedLatestBoard()) return false;
    return true;
}

bool Board::settle() {
    const engine::WorldScope scope(*world_);
    if (!world_->fastMode()) return settled();
    auto& tweens = world_->service<engine::TweenManager>();
    // A receiver that switches an element when it matches asks for another recalculation; a
    // board whose receivers keep switching each other is cut off rather than hanging the caller.
    constexpr int kMaxRounds = 16;
    // Tweens end before each recalculation, so that it works on final positions. The loop stops
    // early when RecalculateNow() reports false.
    for (int round = 0; round < kMaxRounds; ++round) {
        tweens.finishAll();
        ModifiableObjectsContainer* container = ModifiableObjectsContainer::instance;
        if (!container || !container->RecalculateNow()) break;
    }
    // The last recalculation may have started tweens of its own, and settled() would count those
    // as still running.
    tweens.finishAll();
    for (const auto& transition : transitions_)
        if (engine::TransitionPlayer* player = transition.get()) player->finishNow();
    // Comes after the recalculations, so that the check judges the final beams, and is skipped
    // when the latest board has already been judged.
    if (LevelManager* level = LevelManager::instance)
        if (!level->hasCheckedLatestBoard()) level->CheckNow();
    // A blob's face follows its lamps every 0.2 s of play, and the win check stops at the first
    // condition that fails; a fast board passes no time, so every face is brought up to date here.
    for (const auto& blob : blobs_)
        if (Blob* b = blob.get()) b->IsMet();
    // A receiver's mark looks at its match once a frame, so it is brought up to date here too.
    for (const auto& mark : marks_)
        if (ReceiverMark* m = mark.get()) m->show();
    // Asks afresh instead of assuming success: after 16 rounds a recalculation may still be
    // pending, and the caller then gets false.
    return settled();
}

bool Board::won() const {
    const engine::WorldScope scope(*world_);
    // Only reads the flag and judges nothing, so after apply() the caller has to settle the board
    // before asking.
    return GameData::Win;
}

}  // namespace game
