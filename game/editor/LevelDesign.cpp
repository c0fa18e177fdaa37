/*
 * Compares level designs, converts between cells, facings and world positions, and decides whether
 * a design can be hosted. The centre is problem(): for each piece it gathers the places its
 * control can bring it to, expands them through occupiedCellsAt() and holds them against
 * panelBounds(), then holds the piece's present cells against those taken by earlier pieces. Its
 * checks run in a fixed order, because later ones index or divide by values that earlier ones have
 * bounded. Cells are integers in half units, so neighbouring whole cells are two apart, and
 * facings are eighths of a turn. Nothing is kept between calls.
 */
#include "game/editor/LevelDesign.h"

#include <algorithm>
#include <cmath>

#include "game/board/BoardMove.h"

namespace game {
namespace {

// The order is the numbering: index f lies f * 45 degrees anticlockwise from east, which
// facingAngle() relies on without reading the table. Moving an entry would change what stored
// facings mean. Diagonals are (1, 1) and the like, not unit vectors.
constexpr int kDirections[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

std::string cellText(const Cell& c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

// 6 means any or none, so it passes here but not in validHue(), which serves receivers and blobs:
// they must want a definite colour.
bool validColour(int colour) { return colour >= 0 && colour <= 6; }
bool validHue(int colour) { return colour >= 0 && colour <= 5; }
bool validFacing(int facing) { return facing >= 0 && facing < 8; }

// Which controls a kind may carry: what its template and the board's moves support.
bool allows(PieceKind kind, PieceControl control) {
    // A receiver gets through with None alone. A black hole may slide on a rail or in a frame but
    // not turn. A value outside the enum matches no case and ends at false.
    switch (control) {
        case PieceControl::None: return true;
        case PieceControl::Turn:
            return kind == PieceKind::Caster || kind == PieceKind::Mirror || kind == PieceKind::Prism || kind == PieceKind::Lamp ||
                   kind == PieceKind::Platform || kind == PieceKind::SteamMachine;
        case PieceControl::Rail:
        case PieceControl::FreeMove: return kind != PieceKind::Receiver;
        case PieceControl::Switch: return kind == PieceKind::Wall;
        case PieceControl::Picker: return kind == PieceKind::Caster;
    }
    return false;
}

// A black hole's points and a platform's cells turn with their piece (quarter turns for a
// platform; its cells are drawn as children of its picture).
Cell turned(const Cell& offset, int eighths) {
    Cell c = offset;
    // The remainder is brought into 0..7 first, so -2 counts as 6. Halving gives the quarter
    // turns, each taking (x, y) to (-y, x): for 6, (2, 0) goes to (0, 2), (-2, 0), then (0, -2).
    // An odd eighth is dropped by the division, so callers need even facings for an exact result.
    for (int i = 0; i < ((eighths % 8) + 8) % 8 / 2; ++i) c = {-c.y, c.x};
    return c;
}

}  // namespace

// The fallback after the switch is reached: problem() builds its message prefix with this name
// before it has checked the kind's range.
const char* pieceKindName(PieceKind kind) {
    switch (kind) {
        case PieceKind::Caster: return "caster";
        case PieceKind::Mirror: return "mirror";
        case PieceKind::Prism: return "prism";
        case PieceKind::Wall: return "wall";
        case PieceKind::Lamp: return "lamp";
        case PieceKind::Receiver: return "receiver";
        case PieceKind::BlackHole: return "black hole";
        case PieceKind::Platform: return "platform";
        case PieceKind::SteamMachine: return "steam machine";
    }
    return "piece";
}

const char* pieceControlName(PieceControl control) {
    switch (control) {
        case PieceControl::None: return "none";
        case PieceControl::Turn: return "turning";
        case PieceControl::Rail: return "rail";
        case PieceControl::FreeMove: return "free move";
        case PieceControl::Switch: return "switch";
        case PieceControl::Picker: return "colour picker";
    }
    return "control";
}

// Of the control data, only the fields the current control uses are compared. A piece switched
// from Rail to None may still hold its old stops and yet equal one that never had them. A new
// field of DesignPiece has to be added here, under its control if it belongs to one, or changes to
// it go unnoticed.
bool operator==(const DesignPiece& a, const DesignPiece& b) {
    if (a.kind != b.kind || a.cell != b.cell || a.facing != b.facing || a.colour != b.colour || a.control != b.control ||
        a.platformCells != b.platformCells || a.gates != b.gates)
        return false;
    switch (a.control) {
        case PieceControl::Turn: return a.facings == b.facings && a.current == b.current;
        case PieceControl::Rail: return a.stops == b.stops && a.current == b.current;
        case PieceControl::Picker: return a.colours == b.colours && a.current == b.current;
        case PieceControl::FreeMove: return a.frameMin == b.frameMin && a.frameMax == b.frameMax && a.step == b.step;
        case PieceControl::Switch: return a.on == b.on && a.byHand == b.byHand;
        case PieceControl::None: return true;
    }
    return true;
}

// Pieces and blobs compare in order, so the same board with two pieces swapped is a different
// design. The order carries meaning, since gates refer to pieces by index.
bool operator==(const LevelDesign& a, const LevelDesign& b) {
    return a.size == b.size && a.name == b.name && a.par == b.par && a.pieces == b.pieces && a.blobs == b.blobs &&
           a.solution == b.solution;
}

PanelBounds panelBounds(BoardSize size) {
    switch (size) {
        // With cells two half units apart, n cells reach n - 1 either side of the centre: 4 x 7
        // gives 3 and 6, and 6 x 11 gives 5 and 10.
        case BoardSize::Small: return {3, 6};
        case BoardSize::Medium: return {4, 8};
        case BoardSize::Large: return {5, 10};
    }
    return {3, 6};
}

Cell PanelBounds::nearestCell(engine::Vec2 position) const {
    const auto snap = [](float world, int half) {
        // Grid cells share the parity of `half`, so the rounding is done in whole cells counted
        // from that edge. With half = 4 and world = 0.6: (1.2 - 4) / 2 = -1.4 rounds to -1, and -1
        // * 2 + 4 = 2. Plain rounding to half units would give 1, which lies between two cells.
        // The clamp keeps the parity, as both limits are grid cells.
        const int v = static_cast<int>(std::lround((world * 2.0f - static_cast<float>(half)) / 2.0f)) * 2 + half;
        return std::clamp(v, -half, half);
    };
    return {snap(position.x, halfWidth), snap(position.y, halfHeight)};
}

const char* boardSizeName(BoardSize size) {
    switch (size) {
        case BoardSize::Small: return "_4x7";
        case BoardSize::Medium: return "_5x9";
        case BoardSize::Large: return "_6x11";
    }
    return "_4x7";
}

engine::Vec2 facingDirection(int facing) {
    // C++ leaves a negative remainder for a negative facing; adding 8 before the second remainder
    // turns -1 into 7 and keeps the index inside the table.
    const int f = ((facing % 8) + 8) % 8;
    return {static_cast<float>(kDirections[f][0]), static_cast<float>(kDirections[f][1])};
}

int facingAngle(int facing) { return (((facing % 8) + 8) % 8) * 45; }

int facingOf(engine::Vec2 direction) {
    // Each component is compared with the table's own -1, 0 or 1, within 0.1. A diagonal must
    // therefore come as (1, 1): scaled to unit length it would be about (0.71, 0.71), match
    // nothing and give -1.
    for (int f = 0; f < 8; ++f)
        if (std::fabs(direction.x - static_cast<float>(kDirections[f][0])) < 0.1f &&
            std::fabs(direction.y - static_cast<float>(kDirections[f][1])) < 0.1f)
            return f;
    return -1;
}

engine::Vec2 cellPosition(const Cell& cell) { return {static_cast<float>(cell.x) * 0.5f, static_cast<float>(cell.y) * 0.5f}; }

Cell cellAt(engine::Vec2 position) {
    // Rounds to any half-unit position, not only the cells of a board's grid, and does not clamp:
    // 1.5 becomes 3 and 0.5 becomes 1. PanelBounds::nearestCell() is the one that keeps to the
    // grid and the panel.
    return {static_cast<int>(std::lround(position.x * 2.0f)), static_cast<int>(std::lround(position.y * 2.0f))};
}

std::vector<Cell> occupiedCellsAt(const DesignPiece& piece, const Cell& cell, int facing) {
    std::vector<Cell> cells{cell};
    if (piece.kind == PieceKind::Platform) {
        // Side cells are written for the platform facing east and turn with it.
        for (const Cell& offset : piece.platformCells) {
            // A side cell (2, 0) of a platform at (1, 0) facing north (2) turns to (0, 2) and
            // lands on (1, 2).
            const Cell t = turned(offset, facing);
            cells.push_back({cell.x + t.x, cell.y + t.y});
        }
    } else if (piece.kind == PieceKind::BlackHole) {
        // The four points lie one whole cell away on each axis. A quarter turn maps the set onto
        // itself, so `facing` is not used.
        for (const Cell& offset : {Cell{-2, 0}, Cell{2, 0}, Cell{0, 2}, Cell{0, -2}}) cells.push_back({cell.x + offset.x, cell.y + offset.y});
    }
    return cells;
}

std::vector<Cell> occupiedCells(const DesignPiece& piece) { return occupiedCellsAt(piece, piece.cell, piece.facing); }

std::string LevelDesign::problem(bool complete) const {
    // The enum's base type is unsigned, so only the upper end needs a test. It comes before
    // panelBounds(), which would quietly treat an unknown size as Small.
    if (static_cast<int>(size) >= kBoardSizes) return "the board size is none of the three";
    if (name.size() > static_cast<size_t>(kMaxNameBytes))
        return "the name is longer than " + std::to_string(kMaxNameBytes) + " characters";
    // Both ends are needed whatever the sign of char: bytes above 0x7f are negative where it is
    // signed and caught by the first test, or large where it is unsigned and caught by the second.
    for (const char c : name)
        if (c < 0x20 || c > 0x7e) return "the name holds a character other than plain letters, digits and punctuation";
    if (par < 0 || par > kMaxPar) return "the par is not between 0 and " + std::to_string(kMaxPar);
    // No solution at all is accepted with any par in range; once there are moves, their number
    // must equal the par.
    if (!solution.empty() && solution.size() != static_cast<size_t>(par))
        return "its winning moves are " + std::to_string(solution.size()) + ", not the par of " + std::to_string(par);
    for (const DesignMove& m : solution)
        if (m.kind < 0 || m.kind > static_cast<int>(BoardMove::Kind::Drop) || m.piece < 0 || m.piece > kMaxMovePiece)
            return "one of its winning moves is of no known kind";
    if (complete && pieces.empty()) return "the board has no pieces";
    if (pieces.size() > static_cast<size_t>(kMaxPieces)) return "the board has more than " + std::to_string(kMaxPieces) + " pieces";
    if (complete && blobs.empty()) return "there is no blob: nothing says when the level is won";
    if (blobs.size() > static_cast<size_t>(kMaxBlobs)) return "there are more than " + std::to_string(kMaxBlobs) + " blobs";
    const PanelBounds panel = panelBounds(size);
    bool anyCaster = false;
    bool anyLamp = false;

    // Every cell taken, with the piece that takes it, for the layout rule.
    std::vector<std::pair<Cell, size_t>> taken;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const DesignPiece& p = pieces[i];
        const std::string who = "piece " + std::to_string(i + 1) + " (" + pieceKindName(p.kind) + ")";
        if (static_cast<int>(p.kind) >= kPieceKinds) return "piece " + std::to_string(i + 1) + " is of no known kind";
        anyCaster = anyCaster || p.kind == PieceKind::Caster;
        anyLamp = anyLamp || p.kind == PieceKind::Lamp;
        if (!validFacing(p.facing)) return who + ": its facing is not one of the eight directions";
        if (!validColour(p.colour)) return who + ": its colour is not between 0 and 6";
        if (static_cast<int>(p.control) >= kPieceControls) return who + ": its control is of no known kind";
        if (!allows(p.kind, p.control)) return who + ": a " + pieceKindName(p.kind) + " cannot have a " + pieceControlName(p.control) + " control";
        // 6 is the default colour, so a mirror or wall left alone passes, while one holding 3 is
        // refused.
        if (p.kind != PieceKind::Caster && p.kind != PieceKind::Lamp && p.kind != PieceKind::Receiver &&
            p.kind != PieceKind::SteamMachine && p.colour != 6)
            return who + ": only casters, steam machines, lamps and receivers carry a colour";
        if (p.kind == PieceKind::Receiver && !validHue(p.colour)) return who + ": a receiver must want one of the six colours";

        // Every cell the piece can ever take: where it stands, each rail stop and each facing, the
        // corners of its free-move frame.
        std::vector<std::pair<Cell, int>> places{{p.cell, p.facing}};
        switch (p.control) {
            case PieceControl::Turn:
                if (p.facings.size() < 2 || p.facings.size() > static_cast<size_t>(kMaxTurnFacings))
                    return who + ": a turning piece needs 2 to " + std::to_string(kMaxTurnFacings) + " facings";
                // Each facing is compared with those before it, which finds any repeat without
                // sorting; the order has to stay, as `current` indexes it.
                for (size_t a = 0; a < p.facings.size(); ++a) {
                    if (!validFacing(p.facings[a])) return who + ": one of its facings is not one of the eight directions";
                    for (size_t b = 0; b < a; ++b)
                        if (p.facings[a] == p.facings[b]) return who + ": it names one facing twice";
                    places.push_back({p.cell, p.facings[a]});
                }
                // The index is bounded before the next line uses it. That line then holds the two
                // records of one fact together: `facing` must equal facings[current], so code that
                // changes one must change the other. Rails and pickers follow the same rule with
                // `cell` and `colour`.
                if (p.current < 0 || static_cast<size_t>(p.current) >= p.facings.size()) return who + ": its current facing is not one of its facings";
                if (p.facings[static_cast<size_t>(p.current)] != p.facing) return who + ": it does not face its current facing";
                break;
            case PieceControl::Rail:
                if (p.stops.size() < 2 || p.stops.size() > static_cast<size_t>(kMaxRailStops))
                    return who + ": a rail needs 2 to " + std::to_string(kMaxRailStops) + " stops";
                for (size_t a = 0; a < p.stops.size(); ++a) {
                    for (size_t b = 0; b < a; ++b)
                        if (p.stops[a] == p.stops[b]) return who + ": its rail names the cell " + cellText(p.stops[a]) + " twice";
                    places.push_back({p.stops[a], p.facing});
                }
                if (p.current < 0 || static_cast<size_t>(p.current) >= p.stops.size()) return who + ": its current stop is not one of its stops";
                if (p.stops[static_cast<size_t>(p.current)] != p.cell) return who + ": it does not stand at its current rail stop";
                break;
            case PieceControl::Picker:
                if (p.colours.size() < 2 || p.colours.size() > static_cast<size_t>(kMaxPickerColours))
                    return who + ": a colour picker needs 2 to " + std::to_string(kMaxPickerColours) + " colours";
                for (const int c : p.colours)
                    if (!validColour(c)) return who + ": one of its picker's colours is not between 0 and 6";
                if (p.current < 0 || static_cast<size_t>(p.current) >= p.colours.size()) return who + ": its current colour is not one of its picker's";
                if (p.colours[static_cast<size_t>(p.current)] != p.colour) return who + ": it does not show its picker's current colour";
                break;
            case PieceControl::FreeMove: {
                // Must precede the remainders below, which would divide by zero for a step of 0.
                if (p.step < 1 || p.step > 4) return who + ": its free-move step is not 1 to 4 half cells";
                if (p.frameMin.x > p.frameMax.x || p.frameMin.y > p.frameMax.y) return who + ": its free-move frame is upside down";
                if ((p.frameMax.x - p.frameMin.x) % p.step != 0 || (p.frameMax.y - p.frameMin.y) % p.step != 0)
                    return who + ": its free-move frame is not a whole number of steps";
                // Positions count from frameMin, not from the board's centre. For a frame from
                // (-3, -2) to (3, 2) with step 2, the cell (1, 0) is 4 and 2 away and passes; (0,
                // 0) is 3 away in x and fails.
                if (p.cell.x < p.frameMin.x || p.cell.x > p.frameMax.x || p.cell.y < p.frameMin.y || p.cell.y > p.frameMax.y ||
                    (p.cell.x - p.frameMin.x) % p.step != 0 || (p.cell.y - p.frameMin.y) % p.step != 0)
                    return who + ": it does not stand on a cell of its free-move frame";
                // Corners are enough: the panel is a rectangle and the piece's shape does not
                // change as it slides, so if it fits at all four it fits everywhere between.
                places.push_back({p.frameMin, p.facing});
                places.push_back({p.frameMax, p.facing});
                places.push_back({{p.frameMin.x, p.frameMax.y}, p.facing});
                places.push_back({{p.frameMax.x, p.frameMin.y}, p.facing});
                break;
            }
            case PieceControl::Switch:
            case PieceControl::None: break;
        }
        if (p.kind == PieceKind::Platform) {
            if (p.platformCells.size() != 2) return who + ": a platform has two side cells";
            for (const Cell& c : p.platformCells) {
                if (c == Cell{} || std::abs(c.x) > 4 || std::abs(c.y) > 4) return who + ": its side cells must be beside it, within two cells";
            }
            if (p.platformCells[0] == p.platformCells[1]) return who + ": its two side cells are one cell";
            // `places` holds the present facing and each turn option, so a platform that could
            // ever be tapped to a diagonal is refused, not only one that stands so now.
            for (const auto& [cell, facing] : places)
                if (facing % 2 != 0) return who + ": a platform turns by quarter turns only";
        } else if (!p.platformCells.empty()) {
            return who + ": only a platform has side cells";
        }
        if (p.kind == PieceKind::Receiver) {
            if (p.gates.size() > static_cast<size_t>(kMaxGates)) return who + ": it opens more than " + std::to_string(kMaxGates) + " gates";
            for (size_t a = 0; a < p.gates.size(); ++a) {
                const int g = p.gates[a];
                // A gate may come later in the list than its receiver, so the bound is the whole
                // list. The gate's own kind is tested on its own pass of the loop, where allows()
                // lets only a wall carry a switch.
                if (g < 0 || static_cast<size_t>(g) >= pieces.size()) return who + ": it opens a gate that is not on the board";
                if (pieces[static_cast<size_t>(g)].control != PieceControl::Switch) return who + ": the gate it opens (piece " + std::to_string(g + 1) + ") is not a switched wall";
                for (size_t b = 0; b < a; ++b)
                    if (p.gates[b] == g) return who + ": it names one gate twice";
            }
        } else if (!p.gates.empty()) {
            return who + ": only a receiver opens gates";
        }
        // Reach is tested for every place, overlap below only for the present one, so two rails
        // may cross as long as their pieces stand apart now. On a Small board a platform at (3, 0)
        // with a side cell at (2, 0) reaches (5, 0) and is refused.
        for (const auto& [cell, facing] : places)
            for (const Cell& c : occupiedCellsAt(p, cell, facing))
                if (!panel.contains(c)) return who + ": it would reach the cell " + cellText(c) + ", outside the panel";
        // A piece fills its cell: two closer than a whole cell on both axes overlap.
        for (const Cell& c : occupiedCells(p)) {
            // (1, 0) and (2, 0) overlap, (1, 0) and (3, 0) do not. The piece's own cells are
            // already in `taken` as the loop goes on, hence the owner test. A wall that is
            // switched off still takes its cell.
            for (const auto& [other, owner] : taken)
                if (std::abs(other.x - c.x) < 2 && std::abs(other.y - c.y) < 2 && owner != i)
                    return who + ": it overlaps piece " + std::to_string(owner + 1) + " (" + pieceKindName(pieces[owner].kind) + ") at " +
                           cellText(c);
            taken.push_back({c, i});
        }
    }
    if (complete && !anyCaster) return "the board has no caster: no light";
    if (complete && !anyLamp) return "the board has no lamp for the blobs to watch";
    for (size_t i = 0; i < blobs.size(); ++i) {
        const DesignBlob& b = blobs[i];
        const std::string who = "blob " + std::to_string(i + 1);
        // Blobs are held to a colour, a lamp count and a distance, but not to the layout rule.
        // Half units times 5 are tenths, and 20 tenths are two units: on a Small board |x| may be
        // up to 3 * 5 + 20 = 35, or 3.5 units.
        if (!validHue(b.colour)) return who + ": its colour is not one of the six";
        if (b.lamps < 1 || b.lamps > kMaxLamps) return who + ": it must want 1 to " + std::to_string(kMaxLamps) + " lamps";
        // Blobs may sit on the panel's rim, a little beyond the last cell.
        if (std::abs(b.x) > panel.halfWidth * 5 + 20 || std::abs(b.y) > panel.halfHeight * 5 + 20)
            return who + ": it stands too far from the panel";
    }
    return {};
}

}  // namespace game
