// The board API on the shipped levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script/LevelStart.h"
#include "app/script/Script.h"
#include "app/script/ScriptPlayer.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/board/Board.h"
#include "game/board/BoardSearch.h"
#include "game/play/LevelManager.h"
#include "tests/game/board/BoardDump.h"
#include "tests/game/board/FixtureContent.h"

namespace {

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

bool play(engine::World& world, const std::string& text, std::string& error) {
    cli::Script script;
    if (!cli::Script::parse(text, "test", script, error)) return false;
    cli::ScriptPlayer player(world, "test");
    return player.play(script, error);
}

// The level loaded again in the same world, as `run` starts it, with the saved progress of a
// fresh run (a win in one play must not open levels for the next).
bool restartLevel(engine::World& world, const std::string& scene, std::string& error) {
    engine::Store& store = world.service<engine::Store>();
    static const auto fresh = store.values();
    store.deleteAll();
    for (const auto& [key, value] : fresh) {
        if (const int* i = std::get_if<int>(&value)) store.setInt(key, *i);
        else if (const float* f = std::get_if<float>(&value)) store.setFloat(key, *f);
        else store.setString(key, std::get<std::string>(value));
    }
    world.setFastMode(false);
    world.random().setSeed(1);
    if (!world.loadSceneNow(scene, &error)) return false;
    cli::ScriptPlayer(world, "test").step(1);
    // A second more lets the level's opening animations (indicators, swatches) run out, so that
    // both ways of playing start from the same picture.
    return play(world, "settle\nseconds 1\n", error);
}

class QuietLog : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setQuiet(true); }
};

using BoardOnLevels = QuietLog;

// One test per catalogue level, so that the levels are played side by side.
class BoardOnEachLevel : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { engine::Log::setQuiet(true); }
    // The catalogue's levels start from the game's content; a fixture board from a folder of its own.
    static cli::LevelStartOptions startOptions(const std::string& scene) {
        static const boardtest::FixtureContent fixtures("halflight-board", {"receiver_key", "steam_aside"});
        cli::LevelStartOptions options;
        options.scene = scene;
        if (scene == "receiver_key" || scene == "steam_aside") options.contentDir = fixtures.path();
        return options;
    }
};

TEST_P(BoardOnEachLevel, EveryMoveFromTheStartSettlesInFastModeAsItDoesFrameByFrame) {
    const std::string scene = GetParam();
    std::string error;
    const cli::LevelStartOptions options = startOptions(scene);
    // One world plays both ways in turn, each time from a fresh start of the level.
    std::unique_ptr<engine::World> world = cli::startLevel(options, error);
    ASSERT_TRUE(world) << error;
    engine::World* slow = world.get();
    engine::World* fast = world.get();
    ASSERT_TRUE(restartLevel(*slow, scene, error)) << error;
    const std::vector<game::BoardMove> moves = game::Board(*slow).moves();
    EXPECT_FALSE(moves.empty());
    for (const game::BoardMove& move : moves) {
        SCOPED_TRACE(move.label());
        ASSERT_TRUE(restartLevel(*slow, scene, error)) << error;
        // Half a second more lets the beams' fade-in and the fading copies run out.
        ASSERT_TRUE(play(*slow, move.input() + "\nsettle\nseconds 0.5\n", error)) << error;
        const nlohmann::ordered_json frameByFrame = boardtest::boardDump(*slow);

        ASSERT_TRUE(restartLevel(*fast, scene, error)) << error;
        game::Board board(*fast);
        fast->setFastMode(true);
        ASSERT_TRUE(board.apply(move));
        EXPECT_TRUE(board.settle());
        EXPECT_EQ(boardtest::differences(frameByFrame, boardtest::boardDump(*fast)), "");
    }
}

}  // namespace

namespace {

// What a restore does not take back: the colours the lamps have shown (a colour seen once stays
// counted), and a prism's tilt, drawn afresh at every recalculation.
nlohmann::ordered_json withoutRecords(nlohmann::ordered_json dump) {
    for (auto& [path, object] : dump["objects"].items())
        for (auto& component : object["components"]) {
            if (component["type"] == "LevelManager") component["fields"].erase("achievedColors");
            if (component["type"] == "ColoredPrism") component["fields"].erase("currentTilt");
        }
    return dump;
}

// What undo and restart stand on: after any first move, restoring the start in normal play
// brings back the start's board and picture exactly, beams included.
TEST_P(BoardOnEachLevel, RestoringTheStartAfterAnyFirstMoveGivesBackTheStartsBoardAndBeams) {
    const std::string scene = GetParam();
    std::string error;
    const cli::LevelStartOptions options = startOptions(scene);
    std::unique_ptr<engine::World> world = cli::startLevel(options, error);
    ASSERT_TRUE(world) << error;
    ASSERT_TRUE(restartLevel(*world, scene, error)) << error;
    ASSERT_TRUE(play(*world, "seconds 0.5\n", error)) << error;
    const nlohmann::ordered_json before = withoutRecords(boardtest::boardDump(*world));
    game::Board board(*world);
    const game::BoardState start = board.capture();
    for (const game::BoardMove& move : board.moves()) {
        SCOPED_TRACE(move.label());
        ASSERT_TRUE(play(*world, move.input() + "\nsettle\n", error)) << error;
        // A winning move is final: the board refuses to go back once the level is won.
        if (board.won()) break;
        // A drop onto a taken cell is refused and leaves the board as it was (level 20's free
        // mirror must wait for the railed one): there is nothing to restore.
        if (board.capture() == start) {
            EXPECT_EQ(move.kind, game::BoardMove::Kind::Drop);
            continue;
        }
        ASSERT_TRUE(board.restore(start));
        ASSERT_TRUE(play(*world, "settle\nseconds 0.5\n", error)) << error;
        EXPECT_EQ(board.capture(), start);
        EXPECT_EQ(boardtest::differences(before, withoutRecords(boardtest::boardDump(*world))), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, BoardOnEachLevel, ::testing::ValuesIn(catalogueScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
// A receiver matched by the first move (its mark must show it in fast play too), and steam that a
// beam crosses only after the first move (restoring the start must leave it as it was).
INSTANTIATE_TEST_SUITE_P(Fixtures, BoardOnEachLevel, ::testing::Values("receiver_key", "steam_aside"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

namespace {

game::LevelManager* levelManager(engine::World& world) { return world.findObjectOfType<game::LevelManager>(); }

// Undo and restart as the player uses them: the interface's buttons, tapped in a `run` script.
TEST_F(BoardOnLevels, UndoTakesBackOneMoveAtATimeAndRestartGoesBackToTheStartWithoutReloading) {
    std::string error;
    cli::LevelStartOptions options;
    options.scene = "level12";
    std::unique_ptr<engine::World> world = cli::startLevel(options, error);
    ASSERT_TRUE(world) << error;
    auto settledDump = [&] {
        std::string e;
        EXPECT_TRUE(play(*world, "settle\nseconds 0.5\n", e)) << e;
        return withoutRecords(boardtest::boardDump(*world));
    };
    const std::string undo = "tap-object LevelShell/Interface/Hud/UndoButton\n";
    const std::string restart = "tap-object LevelShell/Interface/Hud/RestartButton\n";
    const engine::GameObject* manager = levelManager(*world) ? &levelManager(*world)->gameObject() : nullptr;
    ASSERT_NE(manager, nullptr);

    const nlohmann::ordered_json start = settledDump();
    game::Board board(*world);
    const std::vector<game::BoardMove> first = board.moves();
    ASSERT_GE(first.size(), 2u);
    ASSERT_TRUE(play(*world, first[0].input() + "\n", error)) << error;
    const nlohmann::ordered_json one = settledDump();
    ASSERT_NE(boardtest::differences(start, one), "");
    ASSERT_TRUE(play(*world, first[1].input() + "\n", error)) << error;
    const nlohmann::ordered_json two = settledDump();
    ASSERT_NE(boardtest::differences(one, two), "");
    const float clock = levelManager(*world)->elapsedTimeValue;

    ASSERT_TRUE(play(*world, undo, error)) << error;
    EXPECT_EQ(boardtest::differences(one, settledDump()), "");
    ASSERT_TRUE(play(*world, undo, error)) << error;
    EXPECT_EQ(boardtest::differences(start, settledDump()), "");
    // The start is as far as undo goes.
    ASSERT_TRUE(play(*world, undo, error)) << error;
    EXPECT_EQ(boardtest::differences(start, settledDump()), "");

    // A move taken back before it has settled.
    ASSERT_TRUE(play(*world, first[1].input() + "\n" + undo, error)) << error;
    EXPECT_EQ(boardtest::differences(start, settledDump()), "");

    ASSERT_TRUE(play(*world, first[0].input() + "\nsettle\n" + first[1].input() + "\nsettle\n" + restart, error)) << error;
    EXPECT_EQ(boardtest::differences(start, settledDump()), "");
    // No reload: the same level manager, its clock still running; no hint was spent.
    EXPECT_EQ(levelManager(*world) ? &levelManager(*world)->gameObject() : nullptr, manager);
    EXPECT_GT(levelManager(*world)->elapsedTimeValue, clock);
    EXPECT_FALSE(world->service<engine::Store>().hasKey("Hint12"));

    // The restart is one step of its own: undo brings back the board it replaced, then the moves
    // before it.
    ASSERT_TRUE(play(*world, undo, error)) << error;
    EXPECT_EQ(boardtest::differences(two, settledDump()), "");
    ASSERT_TRUE(play(*world, undo, error)) << error;
    EXPECT_EQ(boardtest::differences(one, settledDump()), "");
}

// The moves shown against par: one per touch that changed the board, however quickly the next
// follows; undo takes back what it undoes, restart starts again from 0.
TEST_F(BoardOnLevels, TheMoveCountFollowsTheBoardThroughQuickTapsUndoAndRestart) {
    std::string error;
    cli::LevelStartOptions options;
    options.scene = "level12";
    std::unique_ptr<engine::World> world = cli::startLevel(options, error);
    ASSERT_TRUE(world) << error;
    game::Board board(*world);
    const std::vector<game::BoardMove> first = board.moves();
    ASSERT_GE(first.size(), 2u);
    const std::string undo = "tap-object LevelShell/Interface/Hud/UndoButton\nsettle\n";
    const std::string restart = "tap-object LevelShell/Interface/Hud/RestartButton\nsettle\n";
    auto moves = [&] { return levelManager(*world)->playerMoves; };
    ASSERT_TRUE(play(*world, "settle\n", error)) << error;
    EXPECT_EQ(moves(), 0);

    ASSERT_TRUE(play(*world, first[0].input() + "\nsettle\n" + first[1].input() + "\nsettle\n", error)) << error;
    EXPECT_EQ(moves(), 2);
    ASSERT_TRUE(play(*world, undo, error)) << error;
    EXPECT_EQ(moves(), 1);
    ASSERT_TRUE(play(*world, restart, error)) << error;
    EXPECT_EQ(moves(), 0);
    ASSERT_TRUE(play(*world, undo, error)) << error;
    EXPECT_EQ(moves(), 1) << "undoing the restart gives its moves back";
    ASSERT_TRUE(play(*world, restart, error)) << error;
    EXPECT_EQ(moves(), 0);

    // Two taps before the board has settled from the first: two moves, one board to go back from.
    ASSERT_TRUE(play(*world, first[0].input() + "\n" + first[1].input() + "\n", error)) << error;
    EXPECT_EQ(moves(), 2) << "counted while the board is still on its way";
    ASSERT_TRUE(play(*world, "settle\n", error)) << error;
    EXPECT_EQ(moves(), 2);
    ASSERT_TRUE(play(*world, undo, error)) << error;
    EXPECT_EQ(moves(), 0);
}

// A win saves the fewest moves of any win and the end screen shows this play's against par,
// with the mark for a win at par.
TEST_F(BoardOnLevels, AWinKeepsTheFewestMovesAndTheEndScreenShowsThemAgainstPar) {
    const struct {
        int saved;     // "LevelMoves2" before the win; -1: none
        int expected;  // after it
    } cases[] = {{-1, 3}, {9, 3}, {2, 2}};
    const game::SearchResult solved = game::BoardSearch::shortest(
        [](std::string& e) {
            cli::LevelStartOptions o;
            o.scene = "level02";
            return cli::startLevel(o, e);
        },
        {});
    ASSERT_EQ(solved.outcome, game::SearchOutcome::Solved);
    ASSERT_EQ(solved.solution.size(), 3u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        std::string error;
        cli::LevelStartOptions options;
        options.scene = "level02";
        std::unique_ptr<engine::World> world = cli::startLevel(options, error);
        ASSERT_TRUE(world) << error;
        engine::Store& store = world->service<engine::Store>();
        if (c.saved >= 0) store.setInt("LevelMoves2", c.saved);
        game::Board board(*world);
        // A move made and taken back costs nothing.
        const std::vector<game::BoardMove> start = board.moves();
        ASSERT_FALSE(start.empty());
        ASSERT_TRUE(play(*world, start[0].input() + "\nsettle\ntap-object LevelShell/Interface/Hud/UndoButton\nsettle\n", error))
            << error;
        std::string script;
        for (const game::BoardMove& move : solved.solution) script += move.input() + "\nsettle\n";
        ASSERT_TRUE(play(*world, script + "seconds 3\n", error)) << error;
        ASSERT_TRUE(board.won());
        EXPECT_EQ(store.getInt("LevelMoves2", -1), c.expected);
        const engine::GameObject* text = world->find("LevelShell/Interface/EndScreen/Overlay/Moves");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetComponent<engine::Text>()->text, "3 moves \u00b7 par 3");
        const engine::GameObject* mark = world->find("LevelShell/Interface/EndScreen/Overlay/Moves/ParMark");
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->activeInHierarchy());
    }
}

TEST_F(BoardOnLevels, UndoAndRestartAreRefusedOnceTheLevelIsWon) {
    std::string error;
    cli::LevelStartOptions options;
    options.scene = "level01";
    std::unique_ptr<engine::World> world = cli::startLevel(options, error);
    ASSERT_TRUE(world) << error;
    game::Board board(*world);
    const std::vector<game::BoardMove> moves = board.moves();
    ASSERT_FALSE(moves.empty());
    ASSERT_TRUE(play(*world, moves[0].input() + "\nsettle\n", error)) << error;
    ASSERT_TRUE(board.won());
    const game::BoardState won = board.capture();
    for (const char* button : {"UndoButton", "RestartButton"}) {
        ASSERT_TRUE(play(*world, std::string("tap-object LevelShell/Interface/Hud/") + button + "\nsettle\n", error)) << error;
        EXPECT_EQ(board.capture(), won) << button;
    }
}

}  // namespace

namespace {

// Jobs share out each depth in order and merge in that order: with a job opened for every state
// of a depth, four worlds on four threads give the single job's answer, move for move.
TEST_F(BoardOnLevels, FourJobsFindTheMovesAndTheStatesOneJobFinds) {
    auto start = [](std::string& error) {
        cli::LevelStartOptions options;
        options.scene = "level12";
        return cli::startLevel(options, error);
    };
    game::SearchLimits limits;
    limits.statesPerJob = 1;
    const game::SearchResult one = game::BoardSearch::shortest(start, limits);
    limits.jobs = 4;
    const game::SearchResult four = game::BoardSearch::shortest(start, limits);
    ASSERT_EQ(one.outcome, game::SearchOutcome::Solved) << one.error;
    ASSERT_EQ(four.outcome, game::SearchOutcome::Solved) << four.error;
    EXPECT_EQ(four.jobs, 4);
    EXPECT_EQ(four.statesExplored, one.statesExplored);
    ASSERT_EQ(four.solution.size(), one.solution.size());
    for (size_t k = 0; k < one.solution.size(); ++k) EXPECT_EQ(four.solution[k].input(), one.solution[k].input());
}

}  // namespace

namespace {

// The stepped search explores a few states a call and must end where the one-shot search ends:
// the same outcome, the same states explored and the same moves, whether a step takes one state
// or more than a whole depth, and when the state limit stops it part way through a depth.
TEST_F(BoardOnLevels, ASteppedSearchFindsWhatTheOneShotSearchFinds) {
    auto start = [](std::string& error) {
        cli::LevelStartOptions options;
        options.scene = "level12";
        return cli::startLevel(options, error);
    };
    struct Case {
        size_t maxStates;
        size_t budget;
        game::SearchOutcome outcome;
    };
    const Case cases[] = {
        {50000, 1, game::SearchOutcome::Solved},
        {50000, 7, game::SearchOutcome::Solved},
        {50000, 100000, game::SearchOutcome::Solved},
        {20, 3, game::SearchOutcome::StateLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("max states " + std::to_string(c.maxStates) + ", budget " + std::to_string(c.budget));
        game::SearchLimits limits;
        limits.maxStates = c.maxStates;
        const game::SearchResult once = game::BoardSearch::shortest(start, limits);
        game::SteppedSearch stepped(start, limits);
        size_t steps = 0, depthsSeen = 0;
        while (!stepped.step(c.budget)) {
            ++steps;
            ASSERT_LT(steps, 1000000u) << "the search never ends";
            depthsSeen = std::max(depthsSeen, stepped.progress().depth);
        }
        EXPECT_TRUE(stepped.step(c.budget)) << "an ended search stays ended";
        const game::SearchResult& r = stepped.result();
        ASSERT_EQ(once.outcome, c.outcome) << once.error;
        EXPECT_EQ(r.outcome, once.outcome) << r.error;
        EXPECT_EQ(r.statesExplored, once.statesExplored);
        EXPECT_EQ(r.movesApplied, once.movesApplied);
        ASSERT_EQ(r.solution.size(), once.solution.size());
        for (size_t k = 0; k < once.solution.size(); ++k) EXPECT_EQ(r.solution[k].input(), once.solution[k].input());
        if (c.outcome == game::SearchOutcome::Solved) {
            EXPECT_EQ(depthsSeen + 1, once.solution.size()) << "progress names each depth";
        }
    }
}

}  // namespace
