#pragma once
// A level of the game as a board to search. The world is set up the way `halflight-cli run
// LEVEL` sets it up, and each start loads the level afresh and steps the same frames, so a
// solution found here replays there frame for frame. Moves are the player's own: a tap on every board button a finger can reach
// (turns, rail steps, switches, colour picks) and a drag of every free-moving element to each
// cell of its rectangle. Input goes in as `run` script lines through a ScriptRunner, so the
// search and the replay share one input path.
//
// The state a move leads to is read after the board has settled: the fields of the controllers
// the player drives (rail and turn indices and directions, switch states, picked colours,
// free-move cells) and which elements are on the board. The level counts as won when the level
// manager itself has confirmed the win.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/auto_solver/BoardSearch.h"

namespace engine {
class World;
}

namespace solver {

// Plays script text ("tap 1 2\nframes 20") against a world; false with `error`.
using ScriptRunner = std::function<bool(engine::World& world, const std::string& script, std::string& error)>;

struct LevelBoardOptions {
    std::string scene;
    std::string contentDir;  // empty: the repository's content folder
    uint64_t seed = 1;
    // Frames before the first move (the level's first recalculation and check have run).
    int startFrames = 40;
    // Frames after a tap, and after a drag's release, before the next move: enough for the
    // element's tween, the recalculation with all of its passes and two win checks. Each prism
    // on the board adds two frames to every wait.
    int tapFrames = 24;
    int dragFrames = 40;
    int dragSteps = 10;
};

class LevelBoard final : public SearchBoard {
public:
    LevelBoard(LevelBoardOptions options, ScriptRunner runner);
    ~LevelBoard() override;

    bool restart(std::string& error) override;
    bool apply(const SearchMove& move, std::string& error) override;
    std::string stateKey() override;
    bool won() override;
    std::vector<SearchMove> moves() override;
    // Turns, steps, switches, picks and drops every controller back to the fields the key
    // records, through the same operations the player's moves use, and checks the result.
    bool restore(const std::string& key, std::string& error) override;

    // The script that starts the level before the first move (after `run`'s own first frame).
    std::string openingScript() const;
    // The whole replay of a solution, ending with the wait for the end screen.
    std::string solutionScript(const std::vector<SearchMove>& solution) const;
    engine::World* world() const { return world_.get(); }

private:
    LevelBoardOptions options_;
    ScriptRunner runner_;
    std::unique_ptr<engine::World> world_;
    int extraFrames_ = 0;
};

// Shortest decimal text of a board coordinate ("1.5", "-2", "0.25").
std::string coordinate(float value);

}  // namespace solver
