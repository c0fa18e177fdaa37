/*
 * Runs the in-game level editor: taps and button presses become changes to one LevelDesign, which
 * is checked, drawn, proven, played and shared from here. The design, its history, the selection
 * and the prover live in EditorSession, a world service, so they outlast the LevelEditor component
 * when scenes change. Most changes copy the design, alter the copy and hand it to edit, which
 * either refuses it whole or stores it, records the old board for Undo and redraws. onUpdate feeds
 * taps to TapBoard and gives a running proof its time. Share accepts only a board equal to the one
 * last proven, and keeps its code in a stored list.
 */
#include "game/editor/LevelEditor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/object/Clipboard.h"
#include "engine/object/World.h"
#include "engine/object/WorldService.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "game/editor/LevelCode.h"
#include "game/editor/LevelProver.h"
#include "game/editor/LevelSceneWriter.h"
#include "game/editor/MyLevelsList.h"
#include "game/progression/SceneContainer.h"

namespace game {
namespace {

// The level being made and what goes with it, kept by the world across scene changes: Play
// loads the made level, and its menu button brings the player back to the board as it was.
class EditorSession final : public engine::WorldService {
public:
    explicit EditorSession(engine::World&) {
        design.size = BoardSize::Small;
    }
    LevelDesign design;
    // Whole copies of the board, newest at the back. Undo and Redo move a board from one list to
    // the other, so the two together never outgrow the cap that edit and openForEditing apply.
    std::vector<LevelDesign> undo, redo;
    int palette = -1;   // the palette entry in hand, or -1
    // Blob 0 is held as -2 and blob 3 as -5; the index comes back as -2 - selected. Several
    // methods index with this value unchecked, so whatever replaces the board or removes from it
    // has to reset it to -1.
    int selected = -1;  // a piece index, or -2 - blob index, or -1
    LevelProver prover;
    std::string provenCode;  // the code of the design as last proven
    std::string onOpen;  // said when the editor next opens
    static constexpr size_t kMaxUndo = 100;
};

// Rows follow the order of kColourNames. Colours 0 to 5 form the ring that blobs and receivers
// cycle through, and 6 is white.
constexpr float kHues[7][3] = {{0.92f, 0.26f, 0.15f}, {1.0f, 0.98f, 0.22f}, {0.08f, 1.0f, 0.45f}, {0.0f, 0.7f, 1.0f},
                               {0.3f, 0.32f, 1.0f},   {0.88f, 0.0f, 0.7f},  {0.9f, 0.91f, 0.95f}};
const char* const kColourNames[7] = {"red", "yellow", "green", "cyan", "blue", "magenta", "white"};

// A colour outside 0 to 6 is drawn white rather than read past the table.
engine::Color hue(int colour, float alpha = 1.0f) {
    const int c = colour >= 0 && colour <= 6 ? colour : 6;
    return {kHues[c][0], kHues[c][1], kHues[c][2], alpha};
}

// Entries below kPieceKinds are PieceKind values as they stand; the three named cases are palette
// entries with no kind of their own.
const char* paletteName(int entry) {
    switch (entry) {
        case LevelEditor::kFourWayMirror: return "four-way mirror";
        case LevelEditor::kGate: return "gate";
        case LevelEditor::kBlob: return "blob";
        default: return entry >= 0 && entry < kPieceKinds ? pieceKindName(static_cast<PieceKind>(entry)) : "nothing";
    }
}

// A new piece of a palette entry, as the palette hands it out.
DesignPiece newPiece(int entry, const Cell& cell) {
    DesignPiece p;
    p.cell = cell;
    // Two palette entries are variants of a kind: a gate is a wall and a four-way mirror is a
    // mirror. Other entries are cast straight to PieceKind, so kBlob must not come here; TapBoard
    // deals with it earlier.
    if (entry == LevelEditor::kFourWayMirror || entry == LevelEditor::kGate) {
        p.kind = entry == LevelEditor::kGate ? PieceKind::Wall : PieceKind::Mirror;
    } else {
        p.kind = static_cast<PieceKind>(entry);
    }
    switch (p.kind) {
        case PieceKind::Caster: p.facing = 2, p.colour = 0; break;
        case PieceKind::Mirror:
            p.control = PieceControl::Turn;
            // The plain mirror has two facings a quarter turn apart, 1 and 3 of the eight; the
            // four-way one has 0 to 3.
            p.facings = entry == LevelEditor::kFourWayMirror ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{1, 3};
            p.facing = p.facings.front();
            break;
        case PieceKind::Prism:
            p.control = PieceControl::Turn;
            p.facings = {0, 1, 2, 3, 4, 5, 6, 7};
            // current is an index into facings, and facings[6] is 6 here, so the piece's facing
            // and its place in the list agree.
            p.facing = 6, p.current = 6;
            break;
        case PieceKind::Lamp: p.facing = 2, p.colour = 6; break;
        case PieceKind::Receiver: p.colour = 0; break;
        case PieceKind::Platform: p.platformCells = {{-2, 0}, {2, 0}}; break;
        case PieceKind::SteamMachine: p.facing = 2; break;
        default: break;
    }
    // What makes a wall a gate is a switch that is not worked by hand; isGate tests for just this
    // pair.
    if (entry == LevelEditor::kGate) {
        p.control = PieceControl::Switch;
        p.byHand = false;
    }
    return p;
}

// Asks whether a kind of piece can take a control at all, by putting a copy alone on a board and
// looking for "cannot have" in the complaint. The answer rests on that wording in
// LevelDesign::problem: if the words change there, every control seems allowed here. Whether the
// control fits the real board is tested later, in CycleControl.
bool allowsControl(const DesignPiece& p, PieceControl control) {
    DesignPiece probe = p;
    probe.control = control;
    // Data for every control is filled in at once, so that a missing list or frame is not what the
    // board complains about.
    probe.facings = {p.facing, (p.facing + 2) % 8};
    probe.current = 0;
    probe.stops = {p.cell, {p.cell.x + 2, p.cell.y}};
    probe.frameMin = probe.frameMax = p.cell;
    // White gives way to red as the first colour, so the pair never holds the same colour twice.
    probe.colours = {p.colour == 6 ? 0 : p.colour, 6};
    LevelDesign alone;
    alone.pieces = {probe};
    const std::string problem = alone.problem(false);
    return problem.find("cannot have") == std::string::npos;
}

}  // namespace

// Refers to the session's own board, not a snapshot: what the caller sees through it changes with
// the next edit.
const LevelDesign& LevelEditor::design() const { return world().service<EditorSession>().design; }

void LevelEditor::onCreate() {
    EditorSession& s = world().service<EditorSession>();
    // Only the palette is put down; a selection made before leaving for another scene is still
    // there and redraw rings it.
    s.palette = -1;
    redraw();
    // A waiting message goes first, then the hint for an empty board, then the welcome back. The
    // message is cleared afterwards so that it is said once.
    say(!s.onOpen.empty()              ? s.onOpen
        : s.design.pieces.empty() ? "Pick a piece below, then tap the board to place it."
                                  : "Back on the board as you left it.");
    s.onOpen.clear();
}

// One line of status, each call replacing the last. Without a status text the message is dropped.
void LevelEditor::say(const std::string& line) {
    if (status) status->text = line;
}

// Goes through all the cells a piece covers, so a platform is hit by its outer cells too. Where
// pieces overlap, the one with the lowest index wins.
int LevelEditor::pieceAt(const Cell& cell) const {
    const LevelDesign& d = design();
    for (size_t i = 0; i < d.pieces.size(); ++i)
        for (const Cell& c : occupiedCells(d.pieces[i]))
            if (c == cell) return static_cast<int>(i);
    return -1;
}

// Blob positions are whole tenths of a world unit, free of the cells. The hit box is as wide as
// the drawn blob, 0.9: a blob with x 15 stands at 1.5 and is hit between 1.05 and 1.95.
int LevelEditor::blobAt(engine::Vec2 at) const {
    const LevelDesign& d = design();
    for (size_t i = 0; i < d.blobs.size(); ++i)
        if (std::fabs(static_cast<float>(d.blobs[i].x) / 10.0f - at.x) < 0.45f && std::fabs(static_cast<float>(d.blobs[i].y) / 10.0f - at.y) < 0.45f)
            return static_cast<int>(i);
    return -1;
}

namespace {

bool isGate(const DesignPiece& p) { return p.control == PieceControl::Switch && !p.byHand; }

// A receiver opens only switched walls, each once: a wall that lost its switch drops out of the
// links that named it.
void keepLinksSound(LevelDesign& d) {
    for (DesignPiece& p : d.pieces) {
        if (p.kind != PieceKind::Receiver) {
            p.gates.clear();
            continue;
        }
        // Links keep their order; one that is out of range, repeated, or past kMaxGates is
        // dropped, as is one to a piece without a switch. With five pieces and only piece 3
        // switched, {3, 3, 9} becomes {3}. Switches worked by hand pass as well, so they can be
        // linked by a tap.
        std::vector<int> kept;
        for (const int g : p.gates)
            if (g >= 0 && static_cast<size_t>(g) < d.pieces.size() && d.pieces[static_cast<size_t>(g)].control == PieceControl::Switch &&
                std::find(kept.begin(), kept.end(), g) == kept.end() && kept.size() < static_cast<size_t>(LevelDesign::kMaxGates))
                kept.push_back(g);
        p.gates = std::move(kept);
    }
}

// A piece just placed is linked with everything of the other side: a new receiver opens every
// gate on the board, a new gate is opened by every receiver. Taps change the links from there.
void linkNewPiece(LevelDesign& d, int placed) {
    DesignPiece& p = d.pieces[static_cast<size_t>(placed)];
    if (p.kind == PieceKind::Receiver) {
        for (size_t i = 0; i < d.pieces.size(); ++i)
            if (isGate(d.pieces[i])) p.gates.push_back(static_cast<int>(i));
    } else if (isGate(p)) {
        for (DesignPiece& r : d.pieces)
            if (r.kind == PieceKind::Receiver) r.gates.push_back(placed);
    }
    // The loops above link without counting, so this is what holds each receiver to kMaxGates.
    keepLinksSound(d);
}

// Removes a piece; the links that named pieces after it follow them down by one.
void erasePiece(LevelDesign& d, int gone) {
    d.pieces.erase(d.pieces.begin() + gone);
    for (DesignPiece& p : d.pieces) {
        // Links to the removed piece go before the others are renumbered; the other way round, a
        // link to the next piece would slide onto the removed index and be lost. Removing piece 2
        // turns {1, 2, 4} into {1, 4} and then {1, 3}.
        p.gates.erase(std::remove(p.gates.begin(), p.gates.end(), gone), p.gates.end());
        for (int& g : p.gates)
            if (g > gone) --g;
    }
}

}  // namespace

// The gate for changes made on the board. It works on its own copy, so a refused change leaves the
// board, the history and the caller's design as they were, with the reason on the status line.
// Callers use the result to decide whether to move the selection.
bool LevelEditor::edit(const LevelDesign& changed, const std::string& done) {
    EditorSession& s = world().service<EditorSession>();
    LevelDesign next = changed;
    keepLinksSound(next);
    next.par = 0;  // a changed board is unproven
    next.solution.clear();
    // Checked with false while the board is being built; Prove asks the same question with the
    // default argument.
    if (const std::string problem = next.problem(false); !problem.empty()) {
        say("Not there: " + problem + ".");
        return false;
    }
    // The board before the change is stored whole, so one edit is one Undo step however many
    // pieces it touched. Past the cap the oldest board is given up.
    s.undo.push_back(s.design);
    if (s.undo.size() > EditorSession::kMaxUndo) s.undo.erase(s.undo.begin());
    // Boards waiting in redo followed from the one being replaced, so they no longer lead on from
    // here.
    s.redo.clear();
    s.design = std::move(next);
    redraw();
    say(done);
    return true;
}

// Describes what is selected, for the status line; empty when nothing is, or when the index fits
// no piece or blob.
std::string LevelEditor::selectionText() const {
    const EditorSession& s = world().service<EditorSession>();
    if (s.selected >= 0 && static_cast<size_t>(s.selected) < s.design.pieces.size()) {
        const DesignPiece& p = s.design.pieces[static_cast<size_t>(s.selected)];
        std::string text = std::string(pieceKindName(p.kind));
        if (p.control != PieceControl::None) text += std::string(" (") + pieceControlName(p.control) + ")";
        // White is left unsaid except on a caster, since kinds without a colour of their own would
        // otherwise be called white.
        if (p.colour != 6 || p.kind == PieceKind::Caster) text += std::string(", ") + kColourNames[std::clamp(p.colour, 0, 6)];
        if (p.kind == PieceKind::Receiver)
            text += ", opening " + std::to_string(p.gates.size()) + (p.gates.size() == 1 ? " gate" : " gates") + " (tap a gate to link it)";
        return text;
    }
    if (s.selected <= -2 && static_cast<size_t>(-2 - s.selected) < s.design.blobs.size())
        return std::string("blob wanting ") + kColourNames[s.design.blobs[static_cast<size_t>(-2 - s.selected)].colour];
    return {};
}

// The order of the tests decides what a tap means: place a blob, select a blob, put a piece down,
// link a gate, select a piece, place a piece, then move the selection. Each branch returns, so one
// tap does one thing.
void LevelEditor::TapBoard(engine::Vec2 at) {
    EditorSession& s = world().service<EditorSession>();
    const PanelBounds bounds = panelBounds(s.design.size);
    const Cell cell = bounds.nearestCell(at);
    const engine::Vec2 edge = bounds.panelSize() * 0.5f;
    const bool onPanel = std::fabs(at.x) <= edge.x && std::fabs(at.y) <= edge.y;
    if (s.palette == kBlob) {
        LevelDesign d = s.design;
        if (d.blobs.size() >= static_cast<size_t>(LevelDesign::kMaxBlobs)) return say("A level has at most 8 blobs.");
        // A blob keeps the tapped point, rounded to tenths, instead of snapping to a cell: a tap
        // at 1.26 is stored as 13. It starts with colour 0, red.
        d.blobs.push_back({0, 1, static_cast<int>(std::lround(at.x * 10.0f)), static_cast<int>(std::lround(at.y * 10.0f))});
        if (edit(d, "Blob placed: it wants a lamp lit red (Colour to change).")) s.selected = -2 - static_cast<int>(d.blobs.size() - 1);
        return;
    }
    // Blobs are looked for before pieces and before the edge of the panel, so one lying over a
    // piece takes the tap. With a palette entry in hand they are passed over.
    if (const int b = blobAt(at); b >= 0 && s.palette < 0) {
        s.selected = -2 - b;
        redraw();
        return say("Selected: " + selectionText() + ".");
    }
    if (!onPanel) return say("That is off the board.");
    const int hit = pieceAt(cell);
    // A second tap on the selected piece lets go of it. This has to come before the selecting
    // branch below, which would only select it again.
    if (hit >= 0 && s.palette < 0 && hit == s.selected) {
        s.selected = -1;
        redraw();
        return say("Put down: tap a piece to select it.");
    }
    // A receiver in hand links and unlinks the switched walls it opens, tap by tap.
    if (hit >= 0 && s.palette < 0 && s.selected >= 0 && static_cast<size_t>(s.selected) < s.design.pieces.size() &&
        s.design.pieces[static_cast<size_t>(s.selected)].kind == PieceKind::Receiver &&
        s.design.pieces[static_cast<size_t>(hit)].control == PieceControl::Switch) {
        // The link is changed in a copy, so a refusal by edit leaves the receiver's gates alone.
        LevelDesign d = s.design;
        std::vector<int>& gates = d.pieces[static_cast<size_t>(s.selected)].gates;
        if (const auto linked = std::find(gates.begin(), gates.end(), hit); linked != gates.end()) {
            gates.erase(linked);
            edit(d, "Unlinked: the receiver no longer opens that gate.");
        } else if (gates.size() >= static_cast<size_t>(LevelDesign::kMaxGates)) {
            say("A receiver opens at most " + std::to_string(LevelDesign::kMaxGates) + " gates.");
        } else {
            gates.push_back(hit);
            edit(d, "Linked: the receiver opens that gate while it sees its colour.");
        }
        return;
    }
    // An occupied cell is never built on: even with a palette entry in hand the tap selects the
    // piece there and puts the entry down.
    if (hit >= 0) {
        s.selected = hit;
        s.palette = -1;
        redraw();
        return say("Selected: " + selectionText() + ". Tap an empty cell to move it.");
    }
    if (s.palette >= 0) {
        LevelDesign d = s.design;
        if (d.pieces.size() >= static_cast<size_t>(LevelDesign::kMaxPieces)) return say("A board holds at most 48 pieces.");
        d.pieces.push_back(newPiece(s.palette, cell));
        // Linking happens before edit, so the piece and its links are checked together and one
        // Undo takes back both.
        linkNewPiece(d, static_cast<int>(d.pieces.size() - 1));
        // The new piece is selected, but the palette entry stays in hand, so further taps on empty
        // cells place more of the same.
        if (edit(d, std::string("Placed a ") + paletteName(s.palette) + ".")) s.selected = static_cast<int>(d.pieces.size() - 1);
        // edit drew the board while the old selection still stood; drawing again moves the ring to
        // the new piece.
        redraw();
        return;
    }
    if (s.selected >= 0 && static_cast<size_t>(s.selected) < s.design.pieces.size()) {
        LevelDesign d = s.design;
        DesignPiece& p = d.pieces[static_cast<size_t>(s.selected)];
        // The offset has to be taken before the cell is overwritten. Stops and frame are board
        // positions and move by it: a piece going from (0, 0) to (2, -2) takes a stop at (4, 0) to
        // (6, -2). A platform's cells are offsets from the piece and need no change.
        const int dx = cell.x - p.cell.x, dy = cell.y - p.cell.y;
        p.cell = cell;
        for (Cell& stop : p.stops) stop = {stop.x + dx, stop.y + dy};
        p.frameMin = {p.frameMin.x + dx, p.frameMin.y + dy};
        p.frameMax = {p.frameMax.x + dx, p.frameMax.y + dy};
        edit(d, "Moved.");
        return;
    }
    if (s.selected <= -2) {
        LevelDesign d = s.design;
        DesignBlob& b = d.blobs[static_cast<size_t>(-2 - s.selected)];
        b.x = static_cast<int>(std::lround(at.x * 10.0f));
        b.y = static_cast<int>(std::lround(at.y * 10.0f));
        edit(d, "Moved the blob.");
        return;
    }
    say("Pick a piece below first.");
}

// Picking the entry already in hand puts it down. Either way the selection is dropped, and an
// entry outside the palette is ignored without a word.
void LevelEditor::Pick(int entry) {
    EditorSession& s = world().service<EditorSession>();
    if (entry < 0 || entry >= kPaletteSize) return;
    s.palette = s.palette == entry ? -1 : entry;
    s.selected = -1;
    redraw();
    say(s.palette < 0 ? "Palette put down: tap a piece to select it." : std::string("Tap the board to place a ") + paletteName(entry) + ".");
}

void LevelEditor::Turn() {
    EditorSession& s = world().service<EditorSession>();
    // Blobs have negative selections too, so they are turned away here along with no selection.
    if (s.selected < 0) return say("Select a piece to turn.");
    LevelDesign d = s.design;
    DesignPiece& p = d.pieces[static_cast<size_t>(s.selected)];
    // A turning piece turns its whole set of facings; a platform by quarter turns.
    const int by = p.kind == PieceKind::Platform ? 2 : 1;
    // Eight facings make a full turn. The facing and its list advance together, so current still
    // points at the right entry: a mirror at 1 with {1, 3} becomes 2 with {2, 4}.
    p.facing = (p.facing + by) % 8;
    for (int& f : p.facings) f = (f + by) % 8;
    edit(d, "Turned.");
}

// Gives the piece the next control that both its kind and the board accept, in enum order and
// wrapping round. Candidates that fail are skipped silently. The last step comes back to the
// control the piece already has, so the closing message is reached only if even that one is
// refused.
void LevelEditor::CycleControl() {
    EditorSession& s = world().service<EditorSession>();
    if (s.selected < 0) return say("Select a piece to give it a control.");
    LevelDesign d = s.design;
    DesignPiece& p = d.pieces[static_cast<size_t>(s.selected)];
    const PanelBounds panel = panelBounds(d.size);
    for (int step = 1; step <= kPieceControls; ++step) {
        const auto control = static_cast<PieceControl>((static_cast<int>(p.control) + step) % kPieceControls);
        if (!allowsControl(p, control)) continue;
        DesignPiece next = p;
        next.control = control;
        // The old control's lists are emptied so none of them linger under the new one. Index 0
        // then suits every case below, where the first entry is the piece's own facing, cell or
        // colour.
        next.current = 0;
        next.facings.clear(), next.stops.clear(), next.colours.clear();
        switch (control) {
            case PieceControl::Turn:
                next.facings = {p.facing, (p.facing + 2) % 8};
                if (p.kind == PieceKind::Mirror) next.facings = {p.facing, (p.facing + 2) % 8};
                break;
            case PieceControl::Rail: {
                // Three stops along the row, towards the side with room.
                const int dir = p.cell.x + 4 <= panel.halfWidth ? 2 : -2;
                // Neighbouring cells are 2 apart. With a half width of 6, a piece at x 2 gets
                // stops 2, 4 and 6, while one at x 4 has no room on the right and gets 4, 2 and 0.
                next.stops = {p.cell, {p.cell.x + dir, p.cell.y}, {p.cell.x + 2 * dir, p.cell.y}};
                break;
            }
            case PieceControl::FreeMove:
                // The frame reaches one cell each way and is cut at the panel's edge.
                next.frameMin = {std::max(p.cell.x - 2, -panel.halfWidth), std::max(p.cell.y - 2, -panel.halfHeight)};
                next.frameMax = {std::min(p.cell.x + 2, panel.halfWidth), std::min(p.cell.y + 2, panel.halfHeight)};
                next.step = 2;
                // The frame keeps to whole steps from the piece's own cell.
                if ((p.cell.x - next.frameMin.x) % 2) ++next.frameMin.x;
                // An odd distance is mended by pulling the side inwards, so the frame cannot leave
                // the panel: with the piece at 4 and the edge at 5, the frame ends at 4.
                if ((next.frameMax.x - p.cell.x) % 2) --next.frameMax.x;
                if ((p.cell.y - next.frameMin.y) % 2) ++next.frameMin.y;
                if ((next.frameMax.y - p.cell.y) % 2) --next.frameMax.y;
                break;
            // Three colours evenly spaced on the ring of six, starting from the piece's own: 1
            // gives 1, 3 and 5. White is not on the ring and starts from 0, giving 0, 2 and 4.
            case PieceControl::Picker: next.colours = {p.colour == 6 ? 0 : p.colour, ((p.colour == 6 ? 0 : p.colour) + 2) % 6, ((p.colour == 6 ? 0 : p.colour) + 4) % 6}; next.colour = next.colours.front(); break;
            // byHand is carried over, so a gate cycled away from its switch and back is a gate
            // again.
            case PieceControl::Switch: next.on = true, next.byHand = p.byHand; break;
            case PieceControl::None: break;
        }
        // The candidate is tried on the whole board before edit sees it, because a refusal by edit
        // would end in a message instead of the next candidate. Links are tidied first, as edit
        // does, so a receiver naming a wall that just lost its switch does not count against it.
        LevelDesign probe = d;
        probe.pieces[static_cast<size_t>(s.selected)] = next;
        keepLinksSound(probe);
        if (!probe.problem(false).empty()) continue;
        d.pieces[static_cast<size_t>(s.selected)] = next;
        edit(d, std::string("Control: ") + pieceControlName(control) + ".");
        return;
    }
    say("This piece takes no other control here.");
}

void LevelEditor::CycleColour() {
    EditorSession& s = world().service<EditorSession>();
    LevelDesign d = s.design;
    if (s.selected <= -2) {
        DesignBlob& b = d.blobs[static_cast<size_t>(-2 - s.selected)];
        // Blobs stay on the ring of six: after magenta, 5, comes red, and white is never wanted.
        b.colour = (b.colour + 1) % 6;
        edit(d, std::string("The blob wants ") + kColourNames[b.colour] + ".");
        return;
    }
    if (s.selected < 0) return say("Select a piece or a blob to colour it.");
    DesignPiece& p = d.pieces[static_cast<size_t>(s.selected)];
    if (p.kind != PieceKind::Caster && p.kind != PieceKind::Lamp && p.kind != PieceKind::Receiver)
        return say("Only casters, lamps, receivers and blobs take a colour.");
    // A receiver goes from magenta back to red; a caster or lamp passes through white first.
    const int count = p.kind == PieceKind::Receiver ? 6 : 7;
    p.colour = (p.colour + 1) % count;
    // A picker's colour in use is also an entry of its list, and the two have to stay the same.
    if (p.control == PieceControl::Picker) p.colours[static_cast<size_t>(p.current)] = p.colour;
    edit(d, std::string("Colour: ") + kColourNames[p.colour] + (p.kind == PieceKind::Caster ? "" : " wanted") + ".");
}

void LevelEditor::Delete() {
    EditorSession& s = world().service<EditorSession>();
    LevelDesign d = s.design;
    if (s.selected <= -2) {
        d.blobs.erase(d.blobs.begin() + (-2 - s.selected));
    } else if (s.selected >= 0) {
        // Pieces are named by index in the receivers' links, so they need erasePiece; nothing here
        // refers to blobs by index, and a plain erase does for them.
        erasePiece(d, s.selected);
    } else {
        return say("Select a piece to delete it.");
    }
    // Reset before edit, whose redraw would otherwise ring the piece that has taken over the freed
    // index.
    s.selected = -1;
    edit(d, "Deleted.");
}

// Swaps whole boards without going through edit, so nothing is checked and redo is not cleared.
// Coming back to the board last proven makes it shareable again, since provenNow compares boards
// and keeps no flag.
void LevelEditor::Undo() {
    EditorSession& s = world().service<EditorSession>();
    if (s.undo.empty()) return say("Nothing to undo.");
    s.redo.push_back(s.design);
    s.design = s.undo.back();
    s.undo.pop_back();
    // The index belonged to the other board and may name a different piece here, or none.
    s.selected = -1;
    redraw();
    say("Undone.");
}

// The mirror of Undo. The undo list needs no trimming, as it only regains a board that Undo took
// from it.
void LevelEditor::Redo() {
    EditorSession& s = world().service<EditorSession>();
    if (s.redo.empty()) return say("Nothing to redo.");
    s.undo.push_back(s.design);
    s.design = s.redo.back();
    s.redo.pop_back();
    s.selected = -1;
    redraw();
    say("Redone.");
}

void LevelEditor::CycleSize() {
    EditorSession& s = world().service<EditorSession>();
    LevelDesign d = s.design;
    const PanelBounds was = panelBounds(d.size);
    d.size = static_cast<BoardSize>((static_cast<int>(d.size) + 1) % kBoardSizes);
    const PanelBounds b = panelBounds(d.size);
    // Boards of an even number of columns have their cells between whole units, the others on
    // them: the pieces shift half a cell so they stay on the new board's cells.
    const auto step = [](int from, int to) { return (to - from) % 2 == 0 ? 0 : to % 2 == 0 ? 1 : -1; };
    // The shift depends on whether the half width is even or odd. Going from 5 to 6 moves a piece
    // from x 3 to 4, and going from 6 to 5 moves it back, so the shifts cancel over a full round
    // of sizes.
    const int dx = step(was.halfWidth, b.halfWidth);
    const int dy = step(was.halfHeight, b.halfHeight);
    const auto shift = [&](Cell& c) { c = {c.x + dx, c.y + dy}; };
    for (DesignPiece& p : d.pieces) {
        shift(p.cell);
        for (Cell& stop : p.stops) shift(stop);
        shift(p.frameMin), shift(p.frameMax);
    }
    // Blobs count in tenths of a world unit and a cell coordinate is half a unit, so a shift of
    // one cell coordinate is 5 here.
    for (DesignBlob& blob : d.blobs) blob.x += dx * 5, blob.y += dy * 5;
    if (edit(d, "Board: " + std::to_string(b.halfWidth + 1) + " x " + std::to_string(b.halfHeight + 1) + " cells.")) return;
    // Replaces the sentence edit has just put on the status line with one that says what to do.
    say("The pieces do not fit the next size: move them in first.");
}

void LevelEditor::Play() {
    EditorSession& s = world().service<EditorSession>();
    std::string error;
    LevelDesign d = s.design;
    // An unproven board can be played too; it just goes without par and solution. They are added
    // to a copy, and the board in the session stays as it is.
    if (provenNow()) {
        const LevelProver::Report proof = s.prover.progress();
        d.par = proof.par;
        d.solution = proof.solution;
    }
    // The made level has to be installed before its scene is asked for by name; on failure the
    // player stays in the editor with the reason.
    if (!LevelSceneWriter::install(world(), d, error, "Editor")) return say("Not playable yet: " + error + ".");
    if (SceneContainer::instance) SceneContainer::instance->LoadScene(LevelSceneWriter::kSceneName, 0.0f);
    else world().loadSceneAsync(LevelSceneWriter::kSceneName);
}

void LevelEditor::Prove() {
    EditorSession& s = world().service<EditorSession>();
    if (const std::string problem = s.design.problem(); !problem.empty()) return say("Not provable yet: " + problem + ".");
    // The same bounds everywhere: in the browser the proof runs a slice a frame, so a long one
    // keeps the page live and can be cancelled.
    SearchLimits limits;
    limits.maxSeconds = 120.0;
    if (!s.prover.start(s.design, limits)) return say("This build cannot prove levels.");
    s.provenCode.clear();
    // Forgets that a result was announced. Without this a second proof would end in the state
    // already shown and onUpdate would say nothing.
    shownProofState_ = -1;
    say("Proving...");
}

void LevelEditor::CancelProof() {
    world().service<EditorSession>().prover.cancel();
    say("Proof cancelled.");
}

// Compares the board that was proven with the one in the session, so any edit takes the proof away
// and no edit has to cancel it. The par is zeroed first because edited boards carry 0.
bool LevelEditor::provenNow() const {
    const EditorSession& s = world().service<EditorSession>();
    const LevelProver::Report r = s.prover.progress();
    LevelDesign proved = s.prover.proved();
    proved.par = 0;
    return r.state == LevelProver::State::Done && r.outcome == SearchOutcome::Solved && proved == s.design;
}

void LevelEditor::Share() {
    EditorSession& s = world().service<EditorSession>();
    if (!provenNow()) return say("Prove the level first: only a level that can be won is shared.");
    LevelDesign d = s.design;
    const LevelProver::Report proof = s.prover.progress();
    // The session's board holds no par or solution, so both come from the prover and go into the
    // copy that is coded.
    d.par = proof.par;
    d.solution = proof.solution;
    std::string error;
    const std::string text = LevelCode::encode(d, &error);
    // An empty code is how a failed encoding shows; nothing is stored or displayed in that case.
    if (text.empty()) return say("Cannot share: " + error + ".");
    s.provenCode = text;
    keepMyLevel(world(), text);
    if (code) code->text = "?play=" + text;
    say("Shared and kept in My levels: par " + std::to_string(d.par) + ".");
    engine::Log::info("level code: " + text);
}

void LevelEditor::OpenMyLevels() {
    // The prover belongs to the session and would outlast this scene, so a running proof is
    // stopped before leaving.
    world().service<EditorSession>().prover.cancel();
    if (SceneContainer::instance) SceneContainer::instance->LoadScene(MyLevelsList::kScene, 0.0f);
    else world().loadSceneAsync(MyLevelsList::kScene);
}

// Static, so another scene can hand over a level while no editor exists. It therefore cannot use
// edit, which draws and speaks through a component, and repeats its history steps itself; the
// design is taken without a check.
void LevelEditor::openForEditing(engine::World& world, const LevelDesign& design) {
    EditorSession& s = world.service<EditorSession>();
    s.undo.push_back(s.design);
    if (s.undo.size() > EditorSession::kMaxUndo) s.undo.erase(s.undo.begin());
    s.redo.clear();
    s.design = design;
    // The board is edited as unproven: a proof of it is one Prove away.
    s.design.par = 0;
    s.design.solution.clear();
    s.selected = -1;
    // Kept until the next onCreate, which says it and clears it.
    s.onOpen = "Your level is on the board: Undo brings back the one you were making.";
}

void LevelEditor::OpenCode() {
    engine::Clipboard* clipboard = world().findService<engine::Clipboard>();
    if (!clipboard) return say("There is no clipboard to paste from here: open the level's link (?play=CODE) instead.");
    say("Reading the clipboard...");
    // A browser answers in a later frame, when this editor may be gone: the answer goes to the
    // editor of that moment, if there is one.
    engine::World& w = world();
    clipboard->requestText([&w](bool ok, const std::string& text) {
        if (LevelEditor* editor = w.findObjectOfType<LevelEditor>()) editor->openPasted(ok, text);
    });
}

// Receives the clipboard's answer. When read is false, text is the reason for the failure and not
// a code.
void LevelEditor::openPasted(bool read, const std::string& text) {
    if (!read) {
        // The browser's reason, kept to one short line.
        std::string why = text.substr(0, 120);
        std::replace_if(why.begin(), why.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
        return say("No level code to paste: " + why + ".");
    }
    if (text.empty()) return say("The clipboard holds no level code: copy one first.");
    // The same checks as a link's code; a refused code changes nothing, here or in saved data.
    LevelDesign d;
    std::string error;
    if (!LevelCode::decode(text, d, error)) return say(error);
    EditorSession& s = world().service<EditorSession>();
    // The selection names a piece of the old board, so it is dropped before the new one is drawn.
    // It stays dropped if edit then refuses the board.
    s.selected = -1;
    // edit clears par and solution only in its own copy, so the code shown is made from the design
    // as it was decoded.
    if (edit(d, "Opened the code from the clipboard.") && code) code->text = "?play=" + LevelCode::encode(d);
}

void LevelEditor::BackToMap() {
    world().service<EditorSession>().prover.cancel();
    if (SceneContainer::instance) SceneContainer::instance->LoadMenu();
    else world().loadSceneAsync("MainMenu");
}

// The list is one stored string with a code on each line, newest first. Only codes that decode are
// returned, and kMaxMyLevels counts those, not the lines passed over.
std::vector<std::string> LevelEditor::myLevels(engine::World& world) {
    const std::string all = world.service<engine::Store>().getString(kMyLevelsKey, "");
    std::vector<std::string> codes;
    size_t start = 0;
    while (start < all.size() && codes.size() < static_cast<size_t>(kMaxMyLevels)) {
        // The last line has no newline after it; find then returns npos and min turns that into
        // the end of the string. "A", an empty line and "B" give two codes, and start ends past
        // the size, which stops the loop.
        const size_t end = std::min(all.find('\n', start), all.size());
        std::string one = all.substr(start, end - start);
        LevelDesign probe;
        std::string error;
        // A line that is no level (an older version's, or edited by hand) is left out, not fatal.
        if (!one.empty() && LevelCode::decode(one, probe, error)) codes.push_back(std::move(one));
        start = end + 1;
    }
    return codes;
}

// Rewrites the list from what myLevels returns, so lines that do not decode disappear with the
// forgotten one. A code that is not listed is no error.
void LevelEditor::forgetMyLevel(engine::World& world, const std::string& levelCode) {
    std::vector<std::string> codes = myLevels(world);
    codes.erase(std::remove(codes.begin(), codes.end(), levelCode), codes.end());
    writeMyLevels(world, codes);
}

void LevelEditor::writeMyLevels(engine::World& world, const std::vector<std::string>& codes) {
    std::string all;
    // The newline goes before every code but the first, leaving none at the end.
    for (const std::string& c : codes) all += (all.empty() ? "" : "\n") + c;
    // Written even when empty: saved data shared with another copy of the game then merges it
    // line by line, a removed level staying removed.
    world.service<engine::Store>().setString(kMyLevelsKey, all);
}

void LevelEditor::keepMyLevel(engine::World& world, const std::string& levelCode) {
    std::vector<std::string> codes = myLevels(world);
    // Removing the code before putting it in front keeps it from being listed twice: sharing B
    // again turns A, B into B, A. When the list is full, the code at the back is the one lost.
    codes.erase(std::remove(codes.begin(), codes.end(), levelCode), codes.end());
    codes.insert(codes.begin(), levelCode);
    if (codes.size() > static_cast<size_t>(kMaxMyLevels)) codes.resize(kMaxMyLevels);
    writeMyLevels(world, codes);
}

// There is one slot for the message: a later call, or openForEditing, replaces a line not yet
// shown.
void LevelEditor::showOnOpen(engine::World& world, const std::string& line) { world.service<EditorSession>().onOpen = line; }

// Taps are handled first, then the proof, so while a proof runs its progress line replaces
// whatever a tap had just said.
void LevelEditor::onUpdate() {
    EditorSession& s = world().service<EditorSession>();
    // Taps on the board: a finger lifting where it landed, not over the interface.
    if (const engine::Input* input = world().findService<engine::Input>()) {
        // Both the interface and the camera may be missing: without the first every lifted touch
        // counts as a tap on the board, without the second none does.
        const engine::UiEventSystem* ui = world().findService<engine::UiEventSystem>();
        for (const engine::Touch& touch : input->touches()) {
            if (touch.phase != engine::TouchPhase::Ended) continue;
            if (ui && ui->isOverUi(touch.position)) continue;
            const engine::Camera* camera = engine::Camera::main(world());
            if (!camera) continue;
            const engine::Vec3 at = camera->screenToWorldPoint(touch.position);
            TapBoard({at.x, at.y});
        }
    }
    // A stepped proof (the browser's) takes its slice of this frame: about a fifth of a 60 Hz
    // frame's time, so drawing and input keep their pace.
    s.prover.advance(0.004);
    const LevelProver::Report r = s.prover.progress();
    if (r.state == LevelProver::State::Running) {
        // The worker cannot wake a sleeping window: frames go on until its answer is shown.
        world().requestFrame();
        say("Proving... " + std::to_string(r.states) + " boards, " + std::to_string(r.depth) + " moves deep (Cancel to stop)");
    } else if (r.state == LevelProver::State::Done && shownProofState_ != static_cast<int>(r.state)) {
        // Remembered so the result is said once; otherwise it would cover every later message,
        // frame after frame.
        shownProofState_ = static_cast<int>(r.state);
        switch (r.outcome) {
            case SearchOutcome::Solved: say("Proven: it can be won in " + std::to_string(r.par) + " moves. Share it now."); break;
            case SearchOutcome::WonAtStart: say("It is won before any move: move something out of the way."); break;
            case SearchOutcome::Unsolvable: say("No sequence of moves wins it."); break;
            case SearchOutcome::StateLimit:
            case SearchOutcome::TimeLimit: say("No win found within the search's bounds (" + std::to_string(r.states) + " boards)."); break;
            case SearchOutcome::Failed: say("The proof failed: " + r.error); break;
        }
    }
}

// Rebuilds the whole picture from the session, destroying the old objects first, so it has to be
// called after any change to the board or the selection. Nothing is read back from the drawn
// objects.
void LevelEditor::redraw() {
    EditorSession& s = world().service<EditorSession>();
    const PanelBounds bounds = panelBounds(s.design.size);
    if (panel) panel->size = bounds.panelSize();
    // The camera frames the board between the status line and the palette: the board's half
    // height is at most 0.56 of the camera's (the three rows of the toolbar take the bottom 402
    // of the interface's 1920 units, the buttons and two lines of text above it about as much).
    if (engine::Camera* camera = engine::Camera::main(world()))
        camera->orthographicSize = std::max(6.0f, (bounds.panelSize().y * 0.5f) / 0.56f);
    // Without a root the panel and camera are still fitted to the board, but no pieces are drawn.
    engine::GameObject* root = pieces.get();
    if (!root) return;
    while (root->childCount() > 0) world().DestroyImmediate(*root->child(root->childCount() - 1));
    // Makes one sprite under a parent and returns its object, so that a piece's parts can be
    // attached to it. Positions are relative to the parent, and a higher order is drawn on top.
    const auto sprite = [&](engine::GameObject& parent, const std::string& name, const char* shape, engine::Vec2 at, engine::Vec2 size,
                            engine::Color colour, float angle, int order) -> engine::GameObject& {
        engine::GameObject& o = world().createGameObject(name, &parent);
        o.transform().localPosition = {at.x, at.y, 0.0f};
        o.transform().localEulerAngles = {0.0f, 0.0f, angle};
        auto& r = o.AddComponent<engine::SpriteRenderer>();
        r.sprite = shape;
        r.size = size;
        r.color = colour;
        r.sortingOrder = order;
        return o;
    };
    // The cells of the board, faintly, so that a tap has somewhere to go.
    for (int x = -bounds.halfWidth; x <= bounds.halfWidth; x += 2)
        for (int y = -bounds.halfHeight; y <= bounds.halfHeight; y += 2)
            sprite(*root, "cell", "Dot", cellPosition({x, y}), {0.12f, 0.12f}, {0.5f, 0.6f, 0.9f, 0.35f}, 0.0f, 1);
    const engine::Color body{0.55f, 0.62f, 0.8f, 1.0f};
    const engine::Color glass{0.05f, 0.07f, 0.15f, 1.0f};  // the board's own colour, inside a piece
    for (size_t i = 0; i < s.design.pieces.size(); ++i) {
        const DesignPiece& p = s.design.pieces[i];
        const float angle = static_cast<float>(facingAngle(p.facing));
        // The piece's own sprite has no size: it carries the name and position, and the visible
        // parts are its children.
        engine::GameObject& o = sprite(*root, LevelSceneWriter::pieceName(s.design, i), "RoundedBox", cellPosition(p.cell), {0.0f, 0.0f}, body, 0.0f, 2);
        const auto part = [&](const char* shape, engine::Vec2 size, engine::Color c, float turn, engine::Vec2 at = {}, int order = 3) {
            sprite(o, "part", shape, at, size, c, turn, order);
        };
        switch (p.kind) {
            case PieceKind::Caster: part("CasterBody", {0.7f, 0.7f}, hue(p.colour), 0), part("Arrow", {0.35f, 0.35f}, hue(6), angle, facingDirection(p.facing) * 0.3f); break;
            case PieceKind::Mirror: part("Mirror", {0.9f, 0.9f}, body, angle); break;
            case PieceKind::Prism: part("Prism", {0.85f, 0.85f}, body, angle), part("PrismGlass", {0.6f, 0.6f}, glass, angle, {}, 4); break;
            case PieceKind::Wall:
                part("RoundedBox", {0.85f, 0.85f}, p.control == PieceControl::Switch ? (p.byHand ? engine::Color{0.7f, 0.6f, 0.3f} : engine::Color{0.6f, 0.35f, 0.35f}) : body, 0);
                // the board's marks: a switch's power sign, a gate's padlock
                if (p.control == PieceControl::Switch) part(p.byHand ? "PowerArc" : "Lock", {0.5f, 0.5f}, glass, 0, {}, 4);
                break;
            case PieceKind::Lamp: part("Ring", {0.8f, 0.8f}, hue(p.colour), 0), part("Arrow", {0.25f, 0.25f}, hue(p.colour), angle, facingDirection(p.facing) * 0.3f); break;
            case PieceKind::Receiver: part("RingThin", {0.85f, 0.85f}, hue(p.colour), 0), part("Cross", {0.35f, 0.35f}, hue(p.colour), 0); break;
            case PieceKind::BlackHole:
                // Only the cells beyond the hole's own get a dot, placed by their offset from it,
                // as parts are positioned relative to the piece.
                part("Swirl", {1.5f, 1.5f}, {0.55f, 0.36f, 1.0f}, 0), part("HoleBand", {1.05f, 1.05f}, {0.55f, 0.36f, 1.0f}, 0);
                for (const Cell& c : occupiedCells(p))
                    if (c != p.cell) part("Dot", {0.2f, 0.2f}, {0.55f, 0.36f, 1.0f}, 0, cellPosition({c.x - p.cell.x, c.y - p.cell.y}));
                break;
            case PieceKind::Platform:
                for (const Cell& c : occupiedCells(p)) part("RoundedBox", {0.86f, 0.86f}, {0.35f, 0.5f, 0.7f}, 0, cellPosition({c.x - p.cell.x, c.y - p.cell.y}));
                break;
            case PieceKind::SteamMachine: part("RoundedBox", {0.82f, 0.82f}, body, 0), part("ArrowThin", {0.3f, 0.3f}, hue(6), angle, facingDirection(p.facing) * 0.33f); break;
        }
        // Its control: the rail's stops, the free-move frame's corners, a turning mark.
        if (p.control == PieceControl::Rail)
            for (const Cell& c : p.stops) sprite(*root, "stop", "Dot", cellPosition(c), {0.25f, 0.25f}, {0.9f, 0.9f, 0.5f, 0.8f}, 0, 4);
        if (p.control == PieceControl::FreeMove)
            for (const Cell& c : {p.frameMin, p.frameMax, Cell{p.frameMin.x, p.frameMax.y}, Cell{p.frameMax.x, p.frameMin.y}})
                sprite(*root, "corner", "Dot", cellPosition(c), {0.3f, 0.3f}, {0.5f, 0.9f, 0.9f, 0.8f}, 0, 4);
        if (p.control == PieceControl::Turn) part("ArcRotate", {0.5f, 0.5f}, {0.9f, 0.9f, 1.0f, 0.8f}, 0, {0.3f, 0.3f});
        // The dots run along the bottom edge, 0.2 apart: three colours stand at x -0.3, -0.1 and
        // 0.1.
        if (p.control == PieceControl::Picker)
            for (size_t k = 0; k < p.colours.size(); ++k) part("Dot", {0.18f, 0.18f}, hue(p.colours[k]), 0, {-0.3f + 0.2f * static_cast<float>(k), -0.42f});
        if (s.selected == static_cast<int>(i)) part("Ring", {1.1f, 1.1f}, {1.0f, 1.0f, 1.0f, 0.9f}, 0);
    }
    // A receiver's links: a line to each gate it opens, in the colour it waits for; the links of
    // the receiver in hand stand out.
    for (size_t i = 0; i < s.design.pieces.size(); ++i) {
        const DesignPiece& r = s.design.pieces[i];
        for (const int g : r.gates) {
            // edit keeps links in range, but a board from openForEditing arrives without that
            // tidying, so the index is checked before use.
            if (g < 0 || static_cast<size_t>(g) >= s.design.pieces.size()) continue;
            const engine::Vec2 from = cellPosition(r.cell), to = cellPosition(s.design.pieces[static_cast<size_t>(g)].cell);
            // The line is a square stretched to the distance, centred between the two pieces and
            // turned to match. From (0, 0) to (3, 4) it is 5 long, centred on (1.5, 2) and turned
            // about 53 degrees. Its order of 1 keeps it beneath the pieces.
            const engine::Vec2 along = to - from;
            const float length = std::sqrt(along.x * along.x + along.y * along.y);
            const float angle = static_cast<float>(std::atan2(along.y, along.x) * 180.0 / 3.14159265358979);
            const bool inHand = s.selected == static_cast<int>(i);
            sprite(*root, "link", "Square", (from + to) * 0.5f, {length, inHand ? 0.07f : 0.04f}, hue(r.colour, inHand ? 0.9f : 0.45f), angle, 1);
        }
    }
    for (size_t i = 0; i < s.design.blobs.size(); ++i) {
        const DesignBlob& b = s.design.blobs[i];
        const engine::Vec2 at{static_cast<float>(b.x) / 10.0f, static_cast<float>(b.y) / 10.0f};
        sprite(*root, "blob-" + std::to_string(i + 1), "BlobSad", at, {0.9f, 0.9f}, hue(b.colour), 0.0f, 3);
        // Compares with the same coding the selection uses, so -3 rings the second blob.
        if (s.selected == -2 - static_cast<int>(i)) sprite(*root, "selected", "Ring", at, {1.1f, 1.1f}, {1, 1, 1, 0.9f}, 0.0f, 4);
    }
}

// Makes the object references and the actions reachable by name. The strings are the names others
// use, so renaming one cuts off whatever refers to it, even though the C++ still builds. TapBoard
// is not listed: onUpdate calls it directly.
HL_REGISTER_OBJECT(LevelEditor, engine::Component) {
    type.field<&LevelEditor::panel>("panel");
    type.field<&LevelEditor::pieces>("pieces");
    type.field<&LevelEditor::status>("status");
    type.field<&LevelEditor::code>("code");
    type.method<&LevelEditor::Pick>("Pick");
    type.method<&LevelEditor::Turn>("Turn");
    type.method<&LevelEditor::CycleControl>("CycleControl");
    type.method<&LevelEditor::CycleColour>("CycleColour");
    type.method<&LevelEditor::Delete>("Delete");
    type.method<&LevelEditor::Undo>("Undo");
    type.method<&LevelEditor::Redo>("Redo");
    type.method<&LevelEditor::CycleSize>("CycleSize");
    type.method<&LevelEditor::Play>("Play");
    type.method<&LevelEditor::Prove>("Prove");
    type.method<&LevelEditor::CancelProof>("CancelProof");
    type.method<&LevelEditor::OpenCode>("OpenCode");
    type.method<&LevelEditor::Share>("Share");
    type.method<&LevelEditor::OpenMyLevels>("OpenMyLevels");
    type.method<&LevelEditor::BackToMap>("BackToMap");
}

}  // namespace game
