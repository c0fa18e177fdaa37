#pragma once
// Breadth-first search for a shortest sequence of the player's moves that wins a level, on the
// board API in fast mode: every state is reached by restoring its parent and applying one move,
// and a state counts as won only when the level manager itself has confirmed the win.
//
// With several jobs, each job is a worker with a world of its own holding the level; the workers
// live for the whole search and take the states of a depth one at a time, as each is free, and
// share one table of how boards settle. Their findings are kept by state and merged in the
// depth's order, so the answer (and the number of states explored) is the one a single job
// finds. A worker's world costs about as much to set up as a couple of hundred states cost to
// explore, so further workers (up to the limit asked for) are opened, beside the search, only
// once a depth has enough states to share.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/board/BoardMove.h"

namespace engine {
class World;
}

namespace game {

struct SearchLimits {
    size_t maxStates = 50000;
    double maxSeconds = 300.0;
    int jobs = 1;  // at most
    // A further worker is opened once a depth gives each worker at least this many states:
    // opening a worker's world costs about as much as exploring a couple of hundred states.
    size_t statesPerJob = 256;
};

enum class SearchOutcome { Solved, WonAtStart, Unsolvable, StateLimit, TimeLimit, Failed };
const char* outcomeName(SearchOutcome outcome);

struct SearchProgress {
    size_t states = 0;
    size_t depth = 0;
    double seconds = 0.0;
};

struct SearchResult {
    SearchOutcome outcome = SearchOutcome::Failed;
    std::vector<BoardMove> solution;
    size_t statesExplored = 0;  // distinct settled states seen, the start included
    size_t movesApplied = 0;
    int jobs = 1;                // jobs the search opened
    size_t settles = 0;          // moves the game settled; the others led to a board settled before
    double seconds = 0.0;        // the whole search, the first world's set-up included
    double setupSeconds = 0.0;   // of which setting up the first world (the others are set up beside the search)
    std::string error;
};

// Makes a world holding the level at its start, settled, in normal mode: the same start a
// frame-by-frame replay of the answer has. Called once per job, on that job's thread.
using LevelWorldMaker = std::function<std::unique_ptr<engine::World>(std::string& error)>;

class BoardSearch {
public:
    // `progress` is called after every depth.
    static SearchResult shortest(const LevelWorldMaker& makeWorld, const SearchLimits& limits,
                                 const std::function<void(const SearchProgress&)>& progress = {});
    // Jobs the search runs with: at least one.
    static int usableJobs(int requested);
};

// The same search, a slice at a time, for a program that must keep drawing frames while it runs
// and has no thread to run it on (the browser build): each step() explores at most `budget`
// states and returns, and the answer (the solution, the states explored, the outcome) is the one
// shortest() finds with one job. maxSeconds counts the wall time from the first step, the frames
// between steps included. Dropping the search cancels it at once.
//
//   game::SteppedSearch search(makeWorld, limits);
//   each frame: if (search.step(64)) { use search.result(); } else { show search.progress(); }
class SteppedSearch {
public:
    SteppedSearch(const LevelWorldMaker& makeWorld, const SearchLimits& limits);
    ~SteppedSearch();
    SteppedSearch(const SteppedSearch&) = delete;
    SteppedSearch& operator=(const SteppedSearch&) = delete;

    // Explores up to `budget` states (the first call sets up the level's world instead); true
    // once the search has ended, with its answer in result().
    bool step(size_t budget);
    bool done() const { return done_; }
    // States explored so far and the depths finished.
    SearchProgress progress() const;
    const SearchResult& result() const { return result_; }

private:
    struct Search;
    void finish(SearchOutcome outcome);

    std::unique_ptr<Search> search_;
    SearchResult result_;
    size_t depthsDone_ = 0;
    bool done_ = false;
};

}  // namespace game
