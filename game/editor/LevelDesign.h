#pragma once
// A level as the editor's palette holds it: a board size, pieces on the half-unit lattice with
// their facings, colours and one control each, and the blobs that say what wins. It is the one
// value behind the editor, the level code (LevelCode) and the scene written from it
// (LevelSceneWriter), so that a level made by taps, a level opened from a link and a level
// decoded by `halflight-cli level decode` are the same scene.
//
// Cells are counted in half units from the board's centre (x = 3 is 1.5 world units right);
// facings are the eight beam directions counted anticlockwise from east (0 east, 2 north, 4 west,
// 6 south, odd ones the diagonals).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"

namespace game {

enum class PieceKind : uint8_t {
    Caster,
    Mirror,
    Prism,
    Wall,
    Lamp,
    Receiver,  // opens and closes the gates (switched walls) it names while it sees its colour
    BlackHole,
    Platform,
    SteamMachine,
};
constexpr int kPieceKinds = 9;
const char* pieceKindName(PieceKind kind);

enum class PieceControl : uint8_t {
    None,
    Turn,      // a tap turns it through `facings`
    Rail,      // a tap steps it along `stops`
    FreeMove,  // dragged to any cell of `frameMin`..`frameMax` on a grid of `step`
    Switch,    // a tap switches it on and off (walls: a gate)
    Picker,    // a tap picks the caster's next colour of `colours`
};
constexpr int kPieceControls = 6;
const char* pieceControlName(PieceControl control);

struct Cell {
    int x = 0;
    int y = 0;
    friend bool operator==(const Cell& a, const Cell& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const Cell& a, const Cell& b) { return !(a == b); }
};

struct DesignPiece {
    PieceKind kind = PieceKind::Wall;
    Cell cell;           // where it stands now (a rail's current stop)
    int facing = 0;      // 0..7 (a turning piece's current facing)
    int colour = 6;      // caster: its colour; steam machine: its colour until a beam reaches its
                         // front; lamp and receiver: the colour wanted (6: any/none)
    PieceControl control = PieceControl::None;
    std::vector<int> facings;  // Turn: the facings in turn order; facing is facings[current]
    std::vector<Cell> stops;   // Rail: the stops in order; cell is stops[current]
    std::vector<int> colours;  // Picker: the colours in order; colour is colours[current]
    int current = 0;           // Turn, Rail, Picker: the index now
    Cell frameMin, frameMax;   // FreeMove: the corners of its rectangle
    int step = 2;              // FreeMove: grid step in half units
    bool on = true;            // Switch: the wall stands (blocks) when on
    bool byHand = true;        // Switch: the player taps it; off: a gate only receivers open
    std::vector<Cell> platformCells;  // Platform: its two side cells, offsets from its centre facing east
    std::vector<int> gates;           // Receiver: indices of the switched walls it toggles

    friend bool operator==(const DesignPiece& a, const DesignPiece& b);
};

struct DesignBlob {
    int colour = 0;  // 0..5
    int lamps = 1;   // how many lamps must shine in its colour
    // In tenths of a world unit: blobs sit between cells, and may stand beside the panel.
    int x = 0;
    int y = 0;
    friend bool operator==(const DesignBlob& a, const DesignBlob& b) {
        return a.colour == b.colour && a.lamps == b.lamps && a.x == b.x && a.y == b.y;
    }
};

// One move of a proven win, as the board numbers it (BoardMove): its kind, the button or free-move
// controller it drives in the board's own order, and where a drop lets go. The scene written from
// a design numbers its controls the same way in every world, so the moves replay anywhere.
struct DesignMove {
    int kind = 0;   // BoardMove::Kind
    int piece = 0;  // BoardMove::piece
    Cell to;        // a drop's cell
    friend bool operator==(const DesignMove& a, const DesignMove& b) { return a.kind == b.kind && a.piece == b.piece && a.to == b.to; }
};

enum class BoardSize : uint8_t { Small, Medium, Large };  // 4x7, 5x9, 6x11 cells
constexpr int kBoardSizes = 3;

struct LevelDesign {
    BoardSize size = BoardSize::Small;
    std::string name;  // printable ASCII, at most kMaxNameBytes
    int par = 0;       // the shortest win the solver proved; 0 while unproven
    std::vector<DesignPiece> pieces;
    std::vector<DesignBlob> blobs;
    // The shortest win the proof found, `par` moves long: the made level's hint is made from it.
    // Empty while unproven (and in codes written before codes carried it).
    std::vector<DesignMove> solution;

    static constexpr int kMaxNameBytes = 32;
    static constexpr int kMaxPieces = 48;
    static constexpr int kMaxBlobs = 8;
    static constexpr int kMaxTurnFacings = 8;
    static constexpr int kMaxRailStops = 12;
    static constexpr int kMaxPickerColours = 6;
    static constexpr int kMaxGates = 8;
    static constexpr int kMaxLamps = 16;
    static constexpr int kMaxPar = 255;
    static constexpr int kMaxMovePiece = 255;

    friend bool operator==(const LevelDesign& a, const LevelDesign& b);
    friend bool operator!=(const LevelDesign& a, const LevelDesign& b) { return !(a == b); }

    // The first thing that makes this no level the game can host, as one sentence naming the
    // piece ("piece 3 (mirror): its rail stop 2 lies outside the panel"); empty when it is sound.
    // Checks every number's bounds, the controls each kind may carry, the references between
    // pieces, and the layout rule: no two pieces (a platform's cells, a black hole's points and
    // a steam machine's steam included) on one cell, and nothing outside the panel.
    // With `complete` off, a board still being made passes without a caster, a lamp or a blob:
    // the layout rule the editor applies at every edit.
    std::string problem(bool complete = true) const;
};

// The cells of a board size in half units: pieces stand within |x| <= halfWidth, |y| <= halfHeight
// (a 4 x 7 board's cells are at x = -3, -1, 1, 3 and y = -6 ... 6); the panel drawn round them
// is a rim of 0.2 units wider.
struct PanelBounds {
    int halfWidth = 0;
    int halfHeight = 0;
    bool contains(const Cell& c) const { return c.x >= -halfWidth && c.x <= halfWidth && c.y >= -halfHeight && c.y <= halfHeight; }
    // The cell of the board's grid nearest to a world position.
    Cell nearestCell(engine::Vec2 position) const;
    // The panel's size in world units.
    engine::Vec2 panelSize() const { return {static_cast<float>(halfWidth) + 1.4f, static_cast<float>(halfHeight) + 1.4f}; }
};
PanelBounds panelBounds(BoardSize size);
// "_4x7", "_5x9", "_6x11": the level's `levelDimensions` name.
const char* boardSizeName(BoardSize size);

// Facing index <-> beam direction (components -1, 0, +1) and the picture's angle in degrees.
engine::Vec2 facingDirection(int facing);
int facingAngle(int facing);
// -1 when `direction` is none of the eight.
int facingOf(engine::Vec2 direction);

// World position of a cell, and the nearest cell to a world position.
engine::Vec2 cellPosition(const Cell& cell);
Cell cellAt(engine::Vec2 position);

// The cells a piece takes on the board where it stands now: its own, a platform's side cells,
// a black hole's four points, a steam machine's steam in front of it.
std::vector<Cell> occupiedCells(const DesignPiece& piece);
// The same with the piece moved to `cell` and turned to `facing`.
std::vector<Cell> occupiedCellsAt(const DesignPiece& piece, const Cell& cell, int facing);

}  // namespace game
