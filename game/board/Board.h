#pragma once
// The board of a loaded level as a value, for everything that asks "what if": the solver, the
// player's undo and restart, replays, tests and hints.
//
//   game::Board board(world);                 // after the level has loaded and settled
//   world.setFastMode(true);                  // tools: nothing waits
//   const game::BoardState start = board.capture();
//   for (const game::BoardMove& move : board.moves()) {
//       board.apply(move);
//       board.settle();                       // fast mode: recalculated and judged at once
//       if (board.won()) ...
//       board.restore(start);
//   }
//
// What the board is comes from reflection: every field a component registers with
// `stateField` (controller indices and travel directions, switch states, picked colours,
// free-move cells, receivers' match states), plus whether each element is on the board. A
// restore writes those fields back and lets each piece (IBoardPiece) catch up at once; the beams
// are the drawing of that state and are rebuilt by the recalculation it asks for.
//
// Moves are the player's own: a tap on every board button a finger can reach and a drop of
// every free-moving element on each other cell of its rectangle. Applying one drives the same
// components a finger does. A Board is valid while the level it was made for stays loaded; its
// calls run as code of its world (engine::WorldScope), from whichever thread makes them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Ref.h"
#include "game/board/BoardMove.h"
#include "game/board/BoardState.h"

namespace engine {
class Component;
class TransitionPlayer;
class GameObject;
class World;
struct FieldInfo;
}  // namespace engine

namespace game {

class Blob;
class Button;
class FreeMoveController;
class IBoardPiece;
class ReceiverMark;

class Board {
public:
    explicit Board(engine::World& world);

    engine::World& world() const { return *world_; }

    BoardState capture() const;
    // Writes the state back and asks for a recalculation when anything changed. Running tweens
    // are brought to their end first, so nothing in flight paints over the restored board.
    // False (nothing changed) for a state captured from another level.
    bool restore(const BoardState& state);

    // The moves open to the player now; none while clicks are blocked (a panel, a win).
    std::vector<BoardMove> moves() const;
    // Plays the move as the player's finger would; false when its piece is gone or blocked.
    bool apply(const BoardMove& move);

    // No recalculation requested or running, no tween running that ends by itself (the pictures
    // of elements on their way), no drag being handed over, and the level manager's check has
    // judged the latest picture. Transitions are not waited for: they only show things, and
    // some (a black hole's swirl) play for as long as the level does.
    bool settled() const;
    // In fast mode: finishes tweens and transitions, runs the requested recalculations and the
    // win check now.
    // In normal mode it does nothing (step frames until settled()). Returns settled().
    bool settle();
    bool won() const;

    // Board elements and pieces, for tests and people.
    size_t pieceCount() const { return pieces_.size(); }

private:
    struct Piece {
        engine::Ref<engine::Component> component;
        IBoardPiece* restorer = nullptr;
        std::vector<const engine::FieldInfo*> fields;
    };
    struct Tappable {
        engine::Ref<Button> button;
        BoardMove::Kind kind = BoardMove::Kind::Tap;
        std::string path;
        // The button is the first touch receiver of its object: a tap on the object's collider
        // reaches it (worked out once, as the components of a board element stay as built).
        bool firstReceiver = false;
    };
    struct Mover {
        engine::Ref<FreeMoveController> controller;
        std::string path;
    };

    void collect(engine::GameObject& object, const engine::GameObject* pool);

    engine::World* world_;
    std::vector<Piece> pieces_;
    std::vector<engine::Ref<engine::GameObject>> elements_;
    std::vector<Tappable> buttons_;
    std::vector<Mover> movers_;
    std::vector<engine::Ref<engine::TransitionPlayer>> transitions_;
    std::vector<engine::Ref<Blob>> blobs_;
    std::vector<engine::Ref<ReceiverMark>> marks_;
    size_t stateSize_ = 0;
    mutable std::vector<IBoardPiece*> changed_;
};

}  // namespace game
