// The level code: every shipped level the palette can express survives encode, decode and the
// scene written from it as the same board; bad codes and unsound designs are refused in one
// sentence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/boot/WorldSetup.h"
#include "app/script/HintCheck.h"
#include "app/script/LevelStart.h"
#include "app/script/Script.h"
#include "app/script/ScriptPlayer.h"
#include "engine/core/Log.h"
#include "engine/object/Clipboard.h"
#include "engine/object/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/beams/AObstacle.h"
#include "game/beams/Laser.h"
#include "game/beams/LasersManager.h"
#include "game/board/Board.h"
#include "game/colour/AColorableObject.h"
#include "game/editor/LevelCode.h"
#include "game/editor/LevelDesignReader.h"
#include "game/editor/LevelEditor.h"
#include "game/editor/LevelProver.h"
#include "game/editor/LevelSceneWriter.h"
#include "game/editor/MyLevelsList.h"
#include "game/play/LevelManager.h"
#include "game/play/Blob.h"

namespace {

using game::Cell;
using game::DesignPiece;
using game::LevelDesign;
using game::PieceControl;
using game::PieceKind;

std::vector<std::string> catalogueScenes() {
    std::ifstream in(std::string(HALFLIGHT_CONTENT_DIR) + "/data/catalogue.json");
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json data = nlohmann::json::parse(text.str(), nullptr, false);
    std::vector<std::string> scenes;
    if (data.is_object() && data.contains("levels"))
        for (const auto& entry : data["levels"]) scenes.push_back(entry.value("SceneName", ""));
    return scenes;
}

bool readDesign(const std::string& scene, LevelDesign& design, std::string& error) {
    engine::World world;
    app::WorldSetupOptions setup;
    setup.memoryStore = true;
    setup.sounds = false;
    if (!app::setUpWorld(world, setup, &error) || !world.loadSceneNow(scene, &error)) return false;
    return game::LevelDesignReader::read(world, design, error);
}

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v) + 0.0);
    return text;
}

// What a player sees of a settled board, whatever the objects are called: every element with
// its place, facing, colour and whether it is on; every beam segment drawn with its colour;
// every blob's mood; the moves open to the player. Sorted, so the order of the scene's objects
// does not count.
std::vector<std::string> boardPicture(engine::World& world) {
    std::vector<std::string> lines;
    for (game::AObstacle* element : world.findObjectsOfType<game::AObstacle>()) {
        const engine::Vec3 at = element->gameObject().transform().position();
        std::string line = element->type().name + " " + number(at.x) + "," + number(at.y) + " facing " +
                           number(element->Rotation.x) + "," + number(element->Rotation.y);
        if (element->ColorController) line += " colour " + std::to_string(element->ColorController->currentColor());
        line += element->isActive ? " on" : " off";
        lines.push_back(line);
    }
    if (game::LasersManager* beams = game::LasersManager::instance)
        for (game::Laser* laser : beams->currentLasers()) {
            if (!laser || !laser->LaserDrawer) continue;
            std::string line = "beam";
            for (int i = 0; i < laser->LaserDrawer->positionCount(); ++i) {
                const engine::Vec3 p = laser->LaserDrawer->getPosition(i);
                line += " " + number(p.x) + "," + number(p.y);
            }
            if (laser->ColorController) line += " colour " + std::to_string(laser->ColorController->currentColor());
            lines.push_back(line);
        }
    for (game::Blob* blob : world.findObjectsOfType<game::Blob>())
        lines.push_back(std::string("blob ") + (blob->IsMet() ? "happy" : "sad"));
    for (const game::BoardMove& move : game::Board(world).moves())
        lines.push_back("move " + std::to_string(static_cast<int>(move.kind)) + " " + number(move.at.x) + "," + number(move.at.y) +
                        " to " + number(move.to.x) + "," + number(move.to.y));
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> startedPicture(const cli::LevelStartOptions& options, std::string& error) {
    std::unique_ptr<engine::World> world = cli::startLevel(options, error);
    if (!world) return {};
    return boardPicture(*world);
}

class LevelCodeOnCatalogue : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setQuiet(true); }
};

TEST_F(LevelCodeOnCatalogue, EveryExpressibleLevelRoundTripsToTheSameBoard) {
    std::vector<std::string> scenes = catalogueScenes();
#ifdef HALFLIGHT_SANITIZED_BUILD
    // Three worlds a level run some fifty times slower there: the first twenty levels use every
    // kind of piece and control between them; the normal build checks the whole catalogue.
    if (scenes.size() > 20) scenes.resize(20);
#endif
    ASSERT_FALSE(scenes.empty());
    std::vector<std::string> refused;
    size_t longest = 0;
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        LevelDesign design;
        std::string error;
        if (!readDesign(scene, design, error)) {
            refused.push_back(scene + ": " + error);
            continue;
        }
        std::string why;
        const std::string code = game::LevelCode::encode(design, &why);
        ASSERT_FALSE(code.empty()) << why;
        longest = std::max(longest, code.size());
        LevelDesign decoded;
        ASSERT_TRUE(game::LevelCode::decode(code, decoded, why)) << why;
        EXPECT_TRUE(decoded == design);
        // The same design gives the same code: a level has one code.
        EXPECT_EQ(game::LevelCode::encode(decoded), code);

        cli::LevelStartOptions shipped;
        shipped.scene = scene;
        cli::LevelStartOptions made;
        made.design = &decoded;
        const std::vector<std::string> expected = startedPicture(shipped, error);
        ASSERT_FALSE(expected.empty()) << error;
        // The picture holds the light, not only the pieces.
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](const std::string& line) { return line.rfind("beam ", 0) == 0; }));
        const std::vector<std::string> actual = startedPicture(made, error);
        ASSERT_FALSE(actual.empty()) << error;
        std::vector<std::string> onlyShipped, onlyMade;
        std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(), std::back_inserter(onlyShipped));
        std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(), std::back_inserter(onlyMade));
        EXPECT_TRUE(onlyShipped.empty() && onlyMade.empty())
            << "only in the shipped level: " << ::testing::PrintToString(onlyShipped)
            << "\nonly in the level made from its code: " << ::testing::PrintToString(onlyMade);
    }
    // The palette expresses the whole catalogue but for the few levels built with pieces of
    // their own; the test names them so that a new one is a decision, not an accident.
    EXPECT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
    std::printf("longest code of a shipped level: %zu characters\n", longest);
}

// A small sound level: a caster, a turning mirror, a lamp and its blob.
LevelDesign smallLevel() {
    LevelDesign d;
    d.size = game::BoardSize::Small;
    DesignPiece caster;
    caster.kind = PieceKind::Caster;
    caster.cell = {-3, -4};
    caster.facing = 0;
    caster.colour = 1;
    DesignPiece mirror;
    mirror.kind = PieceKind::Mirror;
    mirror.cell = {1, -4};
    mirror.control = PieceControl::Turn;
    mirror.facings = {1, 3};
    mirror.current = 1;
    mirror.facing = 3;
    DesignPiece lamp;
    lamp.kind = PieceKind::Lamp;
    lamp.cell = {1, 4};
    lamp.facing = 2;
    lamp.colour = 1;
    d.pieces = {caster, mirror, lamp};
    d.blobs = {{1, 1, 5, 42}};
    return d;
}

TEST(LevelDesignProblem, TheLayoutRuleAndTheBoundsOfEveryPieceAreChecked) {
    struct Case {
        const char* what;
        void (*change)(LevelDesign&);
        const char* expected;  // a part of the sentence
    };
    const Case cases[] = {
        {"sound", [](LevelDesign&) {}, ""},
        {"overlap", [](LevelDesign& d) { d.pieces[2].cell = d.pieces[1].cell; }, "overlaps piece 2"},
        {"outside", [](LevelDesign& d) { d.pieces[0].cell = {-5, -4}; }, "outside the panel"},
        {"rail stop outside",
         [](LevelDesign& d) {
             d.pieces[1].control = PieceControl::Rail;
             d.pieces[1].stops = {{1, -4}, {1, 8}};
             d.pieces[1].current = 0;
         },
         "outside the panel"},
        {"hole's point outside",
         [](LevelDesign& d) {
             d.pieces[1] = {};
             d.pieces[1].kind = PieceKind::BlackHole;
             d.pieces[1].cell = {3, 0};
         },
         "outside the panel"},
        {"hole's point on a piece",
         [](LevelDesign& d) {
             d.pieces[1] = {};
             d.pieces[1].kind = PieceKind::BlackHole;
             d.pieces[1].cell = {1, 2};
         },
         "overlaps"},
        {"platform turned onto a lamp",
         [](LevelDesign& d) {
             d.pieces[1] = {};
             d.pieces[1].kind = PieceKind::Platform;
             d.pieces[1].cell = {1, 0};
             d.pieces[1].platformCells = {{-2, 0}, {2, 0}};
             d.pieces[1].facing = 2;
         },
         ""},
        {"platform by eighths",
         [](LevelDesign& d) {
             d.pieces[1] = {};
             d.pieces[1].kind = PieceKind::Platform;
             d.pieces[1].cell = {1, 0};
             d.pieces[1].platformCells = {{-2, 0}, {2, 0}};
             d.pieces[1].control = PieceControl::Turn;
             d.pieces[1].facings = {0, 1};
         },
         "quarter turns"},
        {"control the kind lacks", [](LevelDesign& d) { d.pieces[2].control = PieceControl::Picker; }, "cannot have a colour picker"},
        {"turn not facing its current", [](LevelDesign& d) { d.pieces[1].facing = 1; }, "does not face"},
        {"gate that is no switch",
         [](LevelDesign& d) {
             d.pieces[1] = {};
             d.pieces[1].kind = PieceKind::Receiver;
             d.pieces[1].cell = {1, 0};
             d.pieces[1].colour = 2;
             d.pieces[1].gates = {0};
         },
         "is not a switched wall"},
        {"gate off the board",
         [](LevelDesign& d) {
             d.pieces[1] = {};
             d.pieces[1].kind = PieceKind::Receiver;
             d.pieces[1].colour = 2;
             d.pieces[1].gates = {7};
         },
         "not on the board"},
        {"no blob", [](LevelDesign& d) { d.blobs.clear(); }, "no blob"},
        {"blob of no hue", [](LevelDesign& d) { d.blobs[0].colour = 6; }, "not one of the six"},
        {"name with a control character", [](LevelDesign& d) { d.name = "a\nb"; }, "character"},
        {"free move off its grid",
         [](LevelDesign& d) {
             d.pieces[1].control = PieceControl::FreeMove;
             d.pieces[1].frameMin = {-3, -6};
             d.pieces[1].frameMax = {1, -2};
             d.pieces[1].step = 2;
             d.pieces[1].cell = {0, -4};
         },
         "does not stand on a cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDesign d = smallLevel();
        c.change(d);
        const std::string problem = d.problem();
        if (std::string(c.expected).empty()) EXPECT_EQ(problem, "");
        else EXPECT_NE(problem.find(c.expected), std::string::npos) << problem;
    }
}

// The code's own bytes, for the faults only a hostile writer makes (a sound level cannot be
// encoded wrong): base64url with the checksum the decoder expects.
std::string rawCode(std::vector<uint8_t> bytes, bool goodChecksum = true) {
    uint32_t h = 2166136261u;
    for (const uint8_t b : bytes) h = (h ^ b) * 16777619u;
    if (!goodChecksum) h ^= 1;
    for (int s = 0; s < 32; s += 8) bytes.push_back(static_cast<uint8_t>((h >> s) & 0xff));
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (const uint8_t b : bytes) {
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 6) out += alphabet[(buffer >> (bits -= 6)) & 63];
    }
    if (bits > 0) out += alphabet[(buffer << (6 - bits)) & 63];
    return out;
}

// The bytes of smallLevel(), as the encoder lays them out.
std::vector<uint8_t> smallLevelBytes() {
    return {2, 0, 0, 0,                                    // version, size, par, name length
            3,                                             // pieces
            0, 0, static_cast<uint8_t>(-3), static_cast<uint8_t>(-4), 0, 1,  // caster
            1, 1, 1, static_cast<uint8_t>(-4), 3, 6, 2, 1, 3, 1,              // mirror, turning 1|3, at 1
            4, 0, 1, 4, 2, 1,                              // lamp
            1, 1, 1, 5, 42,                                // one blob
            0};                                            // no winning moves: unproven
}

TEST(LevelCodeDecode, RefusesEveryKindOfBadCodeInOneSentence) {
    const std::string good = game::LevelCode::encode(smallLevel());
    ASSERT_FALSE(good.empty());
    ASSERT_EQ(rawCode(smallLevelBytes()), good) << "the test's copy of the layout has drifted from the encoder's";
    std::string flipped = good;
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    std::vector<uint8_t> newer = smallLevelBytes();
    newer[0] = 3;
    std::vector<uint8_t> movesWithoutPar = smallLevelBytes();
    movesWithoutPar.back() = 1;  // one winning move, of a level whose par is 0
    movesWithoutPar.insert(movesWithoutPar.end(), {0, 0});
    std::vector<uint8_t> badMoveKind = smallLevelBytes();
    badMoveKind[2] = 1;  // par 1
    badMoveKind.back() = 1;
    badMoveKind.insert(badMoveKind.end(), {9, 0});
    std::vector<uint8_t> longer = smallLevelBytes();
    longer.push_back(0);
    std::vector<uint8_t> badGate = smallLevelBytes();
    badGate[21] = 5;  // the lamp becomes a receiver: what follows is read as its gates
    std::vector<uint8_t> cellBeyond = smallLevelBytes();
    cellBeyond[7] = 40;
    std::vector<uint8_t> tooManyPieces = smallLevelBytes();
    tooManyPieces[4] = 200;
    std::vector<uint8_t> overlapping = smallLevelBytes();
    overlapping[13] = static_cast<uint8_t>(-3);
    overlapping[14] = static_cast<uint8_t>(-4);  // the mirror on the caster's cell

    struct Case {
        const char* what;
        std::string code;
        const char* expected;
    };
    const Case cases[] = {
        {"empty", "", "empty"},
        {"not the alphabet", good.substr(0, 8) + "*" + good.substr(9), "character"},
        {"a padding character", good + "=", "character"},
        {"changed on the way", flipped, "checksum"},
        {"cut short", good.substr(0, good.size() - 3), ""},
        {"too short", "AAAA", "too short"},
        {"huge", std::string(5000, 'A'), "longer"},
        {"newer version", rawCode(newer), "newer Halflight"},
        {"winning moves other than par", rawCode(movesWithoutPar), "par"},
        {"a winning move of no kind", rawCode(badMoveKind), "winning move's kind"},
        {"bytes past the level", rawCode(longer), "goes on past"},
        {"bad checksum", rawCode(smallLevelBytes(), false), "checksum"},
        {"a kind changed with its checksum", rawCode(badGate), ""},
        {"cell beyond any board", rawCode(cellBeyond), "beyond"},
        {"too many pieces", rawCode(tooManyPieces), "piece count"},
        {"overlapping pieces", rawCode(overlapping), "overlaps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDesign out = smallLevel();
        out.name = "untouched";
        std::string error;
        EXPECT_FALSE(game::LevelCode::decode(c.code, out, error));
        EXPECT_EQ(out.name, "untouched");  // a refused code leaves the caller's level alone
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 0);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // Surrounding whitespace from a paste is not part of the code.
    LevelDesign pasted;
    std::string error;
    EXPECT_TRUE(game::LevelCode::decode("  " + good + "\n", pasted, error)) << error;
    EXPECT_TRUE(pasted == smallLevel());
    // A code written before codes carried the winning moves still opens, as an unproven level.
    std::vector<uint8_t> first = smallLevelBytes();
    first[0] = 1;
    first.pop_back();
    LevelDesign old;
    EXPECT_TRUE(game::LevelCode::decode(rawCode(first), old, error)) << error;
    EXPECT_TRUE(old == smallLevel());
}

// Proofs run in worlds set up as the tests' own.
void proveInTestWorlds() {
    if (!game::LevelProver::worldSetUp())
        game::LevelProver::worldSetUp() = [](engine::World& world, std::string& error) {
            app::WorldSetupOptions setup;
            setup.memoryStore = true;
            setup.sounds = false;
            return app::setUpWorld(world, setup, &error) != nullptr;
        };
}

// Two turning mirrors, both pointing the wrong way: the win takes a turn of each.
LevelDesign twoMirrorLevel() {
    LevelDesign design;
    DesignPiece caster;
    caster.kind = PieceKind::Caster;
    caster.cell = {-3, -4};
    caster.colour = 1;
    DesignPiece first;
    first.kind = PieceKind::Mirror;
    first.cell = {1, -4};
    first.control = PieceControl::Turn;
    first.facings = {1, 3};
    first.current = 1;
    first.facing = 3;
    DesignPiece second = first;
    second.cell = {1, 2};
    second.current = 0;
    second.facing = 1;
    DesignPiece lamp;
    lamp.kind = PieceKind::Lamp;
    lamp.cell = {-3, 2};
    lamp.facing = 4;
    lamp.colour = 1;
    design.pieces = {caster, first, second, lamp};
    design.blobs = {{1, 1, 5, 42}};
    return design;
}

// Plays script text through the player `halflight-cli run` uses.
bool playScript(engine::World& world, const std::string& text, std::string& error) {
    cli::Script script;
    if (!cli::Script::parse(text, "test", script, error)) return false;
    cli::ScriptPlayer player(world, "test");
    return player.play(script, error);
}

// A level made in the editor gets its hint from its proof, carried in its code: the shared
// level's hint, followed through the pause screen as a player would, wins it; a code whose
// winning moves are not the level's is refused when it is opened.
TEST_F(LevelCodeOnCatalogue, AProvenLevelsHintTravelsInItsCodeAndWins) {
    proveInTestWorlds();
    game::LevelProver::inlineProofs() = true;
    const LevelDesign design = twoMirrorLevel();
    ASSERT_EQ(design.problem(), "");

    game::LevelProver prover;
    ASSERT_TRUE(prover.start(design, game::SearchLimits{}));
    const game::LevelProver::Report proof = prover.progress();
    ASSERT_EQ(proof.state, game::LevelProver::State::Done);
    ASSERT_EQ(proof.outcome, game::SearchOutcome::Solved) << proof.error;
    ASSERT_GE(proof.par, 2);
    ASSERT_EQ(proof.solution.size(), static_cast<size_t>(proof.par));

    LevelDesign proven = design;
    proven.par = proof.par;
    proven.solution = proof.solution;
    std::string error;
    const std::string code = game::LevelCode::encode(proven, &error);
    ASSERT_FALSE(code.empty()) << error;
    EXPECT_LT(code.size(), 200u);
    LevelDesign shared;
    ASSERT_TRUE(game::LevelCode::decode(code, shared, error)) << error;
    ASSERT_TRUE(shared == proven);

    cli::LevelStartOptions start;
    start.design = &shared;
    std::unique_ptr<engine::World> world = cli::startLevel(start, error);
    ASSERT_TRUE(world) << error;
    const cli::HintCheckResult followed = cli::followHints(*world, &playScript);
    EXPECT_TRUE(followed.won) << followed.error;
    EXPECT_EQ(followed.steps, 2);

    // Winning moves that are not the level's: a move of a piece it does not have, and moves that
    // leave it unwon (the first move twice, the second mirror never turned).
    LevelDesign foreign = proven;
    foreign.solution[0].piece = 200;
    LevelDesign unwon = proven;
    unwon.solution[1] = unwon.solution[0];
    for (const LevelDesign* bad : {&foreign, &unwon}) {
        cli::LevelStartOptions opening;
        opening.design = bad;
        EXPECT_FALSE(cli::startLevel(opening, error));
        EXPECT_NE(error.find("winning moves"), std::string::npos) << error;
    }
}

// Where there are no threads the proof runs a slice a frame: it reaches the answer the one-shot
// proof reaches, reports its progress on the way, and a Cancel ends it at once.
TEST_F(LevelCodeOnCatalogue, ASteppedProofGivesTheOneShotAnswerAndCancelsAtOnce) {
    proveInTestWorlds();
    const LevelDesign design = twoMirrorLevel();
    game::LevelProver::inlineProofs() = true;
    game::LevelProver once;
    ASSERT_TRUE(once.start(design, game::SearchLimits{}));
    const game::LevelProver::Report expected = once.progress();
    ASSERT_EQ(expected.outcome, game::SearchOutcome::Solved) << expected.error;

    game::LevelProver::steppedProofs() = true;
    game::LevelProver stepped;
    ASSERT_TRUE(stepped.start(design, game::SearchLimits{}));
    EXPECT_EQ(stepped.progress().state, game::LevelProver::State::Running) << "a stepped proof waits for its frames";
    // Its level's world is made over the first frames, a stage a frame (the program's set-up,
    // the scene, each frame until the board settles), before any board is explored.
    for (int stage = 0; stage < 3; ++stage) {
        stepped.advance(0.0);
        EXPECT_EQ(stepped.progress().state, game::LevelProver::State::Running);
        EXPECT_EQ(stepped.progress().states, 0u) << "frame " << stage + 1 << " explored boards while the world was being made";
    }
    int frames = 3;
    while (stepped.progress().state == game::LevelProver::State::Running && frames < 100000) {
        stepped.advance(0.0);  // one slice a frame
        ++frames;
    }
    const game::LevelProver::Report r = stepped.progress();
    EXPECT_GE(frames, 2) << "a depth a frame at least, after the world's set-up";
    ASSERT_EQ(r.state, game::LevelProver::State::Done);
    EXPECT_EQ(r.outcome, expected.outcome);
    EXPECT_EQ(r.par, expected.par);
    EXPECT_EQ(r.states, expected.states);
    EXPECT_TRUE(r.solution == expected.solution);

    for (const int before : {1, 8}) {  // while its world is made, and once the search runs
        ASSERT_TRUE(stepped.start(design, game::SearchLimits{}));
        for (int i = 0; i < before; ++i) stepped.advance(0.0);
        stepped.cancel();
        EXPECT_EQ(stepped.progress().state, game::LevelProver::State::Cancelled);
    }
    ASSERT_TRUE(stepped.start(design, game::SearchLimits{}));
    stepped.advance(0.0);
    stepped.cancel();
    EXPECT_EQ(stepped.progress().state, game::LevelProver::State::Cancelled);
    stepped.advance(0.0);
    EXPECT_EQ(stepped.progress().state, game::LevelProver::State::Cancelled) << "a cancelled proof stays cancelled";
    game::LevelProver::steppedProofs() = false;
}

// What the system's clipboard holds, for the editor's paste.
class HeldText : public engine::Clipboard {
public:
    bool readText(std::string& out) override {
        out = text;
        return !text.empty();
    }
    std::string text;
};

// The editor's paste opens a code from the clipboard with a link's checks: a good code becomes the
// board being edited, anything else is one sentence and leaves the board and the saved data as
// they were; a world without a clipboard says where else a code opens.
TEST_F(LevelCodeOnCatalogue, PastingACodeInTheEditorOpensItOrSaysWhyNot) {
    engine::World world;
    app::WorldSetupOptions setup;
    setup.memoryStore = true;
    setup.sounds = false;
    std::string error;
    ASSERT_TRUE(app::setUpWorld(world, setup, &error)) << error;
    ASSERT_TRUE(world.loadSceneNow("Editor", &error)) << error;
    world.frame(1.0f / 60.0f);
    game::LevelEditor* editor = world.findObjectOfType<game::LevelEditor>();
    ASSERT_TRUE(editor && editor->status.get());
    const auto status = [&] { return editor->status.get()->text; };
    const auto saved = [&] { return world.service<engine::Store>().toJson().dump(); };

    editor->OpenCode();
    EXPECT_NE(status().find("?play="), std::string::npos) << status();

    auto& clipboard = world.install<HeldText, engine::Clipboard>(std::make_unique<HeldText>());
    const std::string before = saved();
    const std::string good = game::LevelCode::encode(smallLevel());
    std::string flipped = good;
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    for (const std::string& bad : {std::string(), std::string("hello"), flipped, std::string(5000, 'A')}) {
        clipboard.text = bad;
        editor->OpenCode();
        const std::string said = status();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 0);
        EXPECT_EQ(status().find("Opened"), std::string::npos) << status();
        EXPECT_EQ(saved(), before);
        EXPECT_TRUE(editor->design().pieces.empty()) << "a refused code leaves the board alone";
    }
    clipboard.text = "  " + good + "\n";
    editor->OpenCode();
    EXPECT_NE(status().find("Opened"), std::string::npos) << status();
    EXPECT_TRUE(editor->design() == smallLevel());
    EXPECT_EQ(saved(), before);
}


// A world in the editor, as the window has it but without one: a memory store, the editor loaded.
class EditorWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setQuiet(true);
        app::WorldSetupOptions setup;
        setup.memoryStore = true;
        setup.sounds = false;
        std::string error;
        ASSERT_TRUE(app::setUpWorld(world, setup, &error)) << error;
    }
    void open(const char* scene) {
        std::string error;
        ASSERT_TRUE(world.loadSceneNow(scene, &error)) << error;
        world.frame(1.0f / 60.0f);
    }
    // Frames until the scene named is the one loaded (a bounded wait).
    bool reaches(const std::string& scene) {
        for (int i = 0; i < 120; ++i) {
            if (world.currentSceneName() == scene && !world.isLoadingScene()) return true;
            world.frame(1.0f / 60.0f);
        }
        return false;
    }
    game::LevelEditor& editor() { return *world.findObjectOfType<game::LevelEditor>(); }
    std::string status() { return editor().status.get()->text; }
    size_t drawn(const char* name) {
        size_t count = 0;
        engine::GameObject* root = editor().pieces.get();
        for (size_t i = 0; root && i < root->childCount(); ++i) count += root->child(i)->name() == name;
        return count;
    }
    engine::World world;
};

// A receiver opens the gates it is linked to: placed, it opens every gate on the board (and a
// gate placed later is opened by every receiver); with the receiver in hand a tap on a gate links
// or unlinks it. The links are drawn, travel in the code, follow the pieces when one before them is
// deleted, and drop a wall that loses its switch.
TEST_F(EditorWorld, AReceiverOpensTheGatesThePlayerLinksItTo) {
    open("Editor");
    game::LevelEditor& e = editor();
    const auto place = [&](int entry, engine::Vec2 at) {
        e.Pick(entry);
        e.TapBoard(at);
    };
    place(game::LevelEditor::kGate, {-1.5f, 3.0f});   // piece 0
    place(5, {0.5f, -1.0f});                           // piece 1: a receiver
    place(game::LevelEditor::kGate, {1.5f, 3.0f});    // piece 2
    e.TapBoard({-1.5f, -3.0f});                       // piece 3, a gate again (the gate still in hand)
    ASSERT_EQ(e.design().pieces.size(), 4u) << status();
    EXPECT_EQ(e.design().pieces[1].gates, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(drawn("link"), 3u);

    e.Pick(5), e.Pick(5);          // the palette put down
    e.TapBoard({0.5f, -1.0f});     // the receiver in hand
    e.TapBoard({1.5f, 3.0f});      // unlinks piece 2
    EXPECT_NE(status().find("Unlinked"), std::string::npos) << status();
    e.TapBoard({-1.5f, -3.0f});    // unlinks piece 3
    e.TapBoard({-1.5f, -3.0f});    // and links it again
    EXPECT_NE(status().find("Linked"), std::string::npos) << status();
    EXPECT_EQ(e.design().pieces[1].gates, (std::vector<int>{0, 3}));
    EXPECT_EQ(drawn("link"), 2u);
    EXPECT_EQ(e.design().problem(false), "");

    // A caster, a lamp and a blob make it a level a code can carry.
    place(0, {1.5f, -3.0f});
    place(4, {-0.5f, 1.0f});
    place(game::LevelEditor::kBlob, {0.0f, 1.7f});
    std::string error;
    LevelDesign decoded;
    const std::string linked = game::LevelCode::encode(e.design(), &error);
    ASSERT_FALSE(linked.empty()) << error;
    ASSERT_TRUE(game::LevelCode::decode(linked, decoded, error)) << error;
    EXPECT_EQ(decoded.pieces[1].gates, (std::vector<int>{0, 3}));
    e.Pick(game::LevelEditor::kBlob);  // put down

    e.TapBoard({0.5f, -1.0f});  // the receiver in hand again, and tapped once more: put down
    EXPECT_NE(status().find("opening 2 gates"), std::string::npos) << status();
    e.TapBoard({0.5f, -1.0f});
    EXPECT_NE(status().find("Put down"), std::string::npos) << status();
    e.TapBoard({-1.5f, 3.0f});  // gate 0 selected, not linked
    e.Delete();
    EXPECT_EQ(e.design().pieces[0].kind, PieceKind::Receiver);
    EXPECT_EQ(e.design().pieces[0].gates, (std::vector<int>{2})) << "piece 3 is piece 2 once piece 0 is gone";
    e.TapBoard({-1.5f, -3.0f});  // that gate, given the next control in turn: it is no switch any more
    e.CycleControl();
    EXPECT_NE(e.design().pieces[2].control, PieceControl::Switch) << status();
    EXPECT_TRUE(e.design().pieces[0].gates.empty());
    EXPECT_EQ(e.design().problem(false), "");
    e.Undo();
    EXPECT_EQ(e.design().pieces[0].gates, (std::vector<int>{2}));
}

// The list of my levels, reached from the map: a row for each kept level with its name, board and
// par or "not proven"; Remove asks once before it drops a level from the saved data; a long list
// scrolls, showing only the rows wholly in view; Play opens the level with its menu leading back
// to the list, Edit puts it on the editor's board.
TEST_F(EditorWorld, MyLevelsListsPlaysEditsRemovesAndScrolls) {
    LevelDesign named = smallLevel();
    named.name = "Corner";
    LevelDesign proven = twoMirrorLevel();
    proven.par = 2;
    const std::vector<std::string> kept = {game::LevelCode::encode(smallLevel()), game::LevelCode::encode(named),
                                           game::LevelCode::encode(proven)};
    for (const std::string& code : kept) game::LevelEditor::keepMyLevel(world, code);
    open("MyLevels");
    auto* list = world.findObjectOfType<game::MyLevelsList>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->codes(), (std::vector<std::string>{kept[2], kept[1], kept[0]})) << "newest first";
    const auto text = [&](const std::string& path) {
        engine::GameObject* o = world.find(path);
        return o && o->GetComponent<engine::Text>() ? o->GetComponent<engine::Text>()->text : std::string("(none)");
    };
    const std::string rows = "Interface/List/Rows/";
    EXPECT_EQ(text(rows + "level-1/Name"), "Unnamed level");
    EXPECT_NE(text(rows + "level-1/Detail").find("par 2"), std::string::npos) << text(rows + "level-1/Detail");
    EXPECT_EQ(text(rows + "level-2/Name"), "Corner");
    EXPECT_NE(text(rows + "level-3/Detail").find("4 x 7 cells"), std::string::npos) << text(rows + "level-3/Detail");
    EXPECT_NE(text(rows + "level-3/Detail").find("not proven"), std::string::npos);

    list->Remove(1);
    EXPECT_EQ(list->codes().size(), 3u) << "the first tap only asks";
    EXPECT_EQ(text(rows + "level-2/Remove/Caption"), "Sure?");
    list->Remove(1);
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(list->codes(), (std::vector<std::string>{kept[2], kept[0]}));
    EXPECT_EQ(game::LevelEditor::myLevels(world), list->codes()) << "removed from the saved data";

    // Twenty levels, more than the viewport holds.
    for (int i = 1; i <= game::LevelEditor::kMaxMyLevels; ++i) {
        LevelDesign d = smallLevel();
        d.name = "Level " + std::to_string(i);
        game::LevelEditor::keepMyLevel(world, game::LevelCode::encode(d));
    }
    open("MyLevels");
    list = world.findObjectOfType<game::MyLevelsList>();
    ASSERT_EQ(list->codes().size(), static_cast<size_t>(game::LevelEditor::kMaxMyLevels));
    const auto shown = [&](int row) {
        engine::GameObject* o = world.find(rows + "level-" + std::to_string(row));
        return o && o->activeSelf();
    };
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(20)) << "the last row is below the viewport";
    // A finger drawn up the list, starting on a row's button, scrolls it and taps nothing.
    std::string dragError;
    ASSERT_TRUE(playScript(world, "drag-screen 0.6 0.3 0.6 0.7 10\nframes 2\n", dragError)) << dragError;
    EXPECT_GT(list->scrolled(), 100.0f);
    EXPECT_FALSE(shown(1));
    EXPECT_EQ(world.currentSceneName(), game::MyLevelsList::kScene);
    list->scrollBy(1e6f);
    EXPECT_FALSE(shown(1));
    EXPECT_TRUE(shown(20)) << "scrolled to the end, the last row is in view";
    const float end = list->scrolled();
    list->scrollBy(100.0f);
    EXPECT_EQ(list->scrolled(), end) << "no scrolling past the end";
    list->scrollBy(-1e6f);
    EXPECT_EQ(list->scrolled(), 0.0f);

    list->Play(0);
    ASSERT_TRUE(reaches(game::LevelSceneWriter::kSceneName));
    auto* manager = world.findObjectOfType<game::LevelManager>();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->menuScene, game::MyLevelsList::kScene);

    open("MyLevels");
    list = world.findObjectOfType<game::MyLevelsList>();
    LevelDesign first;
    std::string error;
    ASSERT_TRUE(game::LevelCode::decode(list->codes()[0], first, error));
    list->Edit(0);
    ASSERT_TRUE(reaches("Editor"));
    EXPECT_TRUE(editor().design() == first);
}

}  // namespace
