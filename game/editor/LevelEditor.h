#pragma once
// The editor scene: a board of one of the three sizes on which the player places pieces from a
// palette, gives them their controls, colours and facings, moves and deletes them, with undo and
// redo; plays the level at any moment (and comes back to the board as it was), proves it in the
// background (LevelProver: par, or no win within the search's bounds) and shares it as a code
// once proven. The level being made, its history and the proof live in the world's
// EditorSession, so they outlast the trip into Play and back. Made and opened levels are kept in
// the saved data under `MyLevels` (see docs/saved-data.md).
//
// Every edit passes the layout rule (LevelDesign::problem without completeness): an edit that
// would put a piece on another or any part of it off the panel is refused with a line saying so.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/editor/LevelDesign.h"

namespace engine {
class SpriteRenderer;
class Text;
class World;
}  // namespace engine

namespace game {

class LevelEditor : public engine::Component {
    HL_OBJECT(LevelEditor)
public:
    // Palette entries beyond the piece kinds: a mirror turning four ways, a gate (a switched wall
    // only receivers open), a blob.
    static constexpr int kFourWayMirror = 9;
    static constexpr int kGate = 10;
    static constexpr int kBlob = 11;
    static constexpr int kPaletteSize = 12;
    static constexpr int kMaxMyLevels = 20;
    static constexpr const char* kMyLevelsKey = "MyLevels";

    engine::Ref<engine::SpriteRenderer> panel;  // the board panel, sized to the board
    engine::Ref<engine::GameObject> pieces;     // where the pieces' pictures are drawn
    engine::Ref<engine::Text> status;           // one line: what was done, or why not
    engine::Ref<engine::Text> code;             // the shared code and link

    // Hooks of the editor's buttons.
    void Pick(int entry);  // a palette entry; the same entry again puts the palette down
    void Turn();
    void CycleControl();
    void CycleColour();
    void Delete();
    void Undo();
    void Redo();
    void CycleSize();
    void Play();
    void Prove();
    void CancelProof();
    // Opens the level code on the system's clipboard, where there is one (the desktop at once,
    // the browser when it answers, if it lets the page read it).
    void OpenCode();
    // What the clipboard answered: its text, or (not read) why there is none.
    void openPasted(bool read, const std::string& text);
    void Share();
    void OpenMyLevels();  // the list of my levels
    void BackToMap();

    // For tools and tests: a tap on the board at a world position.
    void TapBoard(engine::Vec2 world);
    const LevelDesign& design() const;

    void onCreate() override;
    void onUpdate() override;

    // My levels: the codes kept in the store, newest first.
    static std::vector<std::string> myLevels(engine::World& world);
    static void keepMyLevel(engine::World& world, const std::string& code);
    static void forgetMyLevel(engine::World& world, const std::string& code);
    // Puts `design` on the board the editor shows when it next opens (unproven), the board
    // being made before kept one Undo away.
    static void openForEditing(engine::World& world, const LevelDesign& design);
    // The line the editor shows when it next opens (a link that held no level).
    static void showOnOpen(engine::World& world, const std::string& line);

private:
    static void writeMyLevels(engine::World& world, const std::vector<std::string>& codes);
    bool edit(const LevelDesign& changed, const std::string& done);
    void redraw();
    void say(const std::string& line);
    int pieceAt(const Cell& cell) const;
    int blobAt(engine::Vec2 world) const;
    std::string selectionText() const;
    bool provenNow() const;
    int shownProofState_ = -1;
};

}  // namespace game
