#pragma once
// Breadth-first search for the shortest sequence of moves that wins a board. The board is
// reached through SearchBoard, so the search neither knows nor copies the game's rules: it asks
// the board which moves exist, plays them, and asks for the settled state and whether it is won.
//
// Without a way to step back, every state is reached by starting the level afresh and replaying
// its path; the first state found won is a shortest solution because states are visited in
// order of their distance from the start.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace solver {

// One player move, written as the `halflight-cli run` script lines that perform it
// (for example "tap 1 2.5\nframes 20").
struct SearchMove {
    std::string script;
    std::string label;  // for people: "rotate board/mirror-1"
};

class SearchBoard {
public:
    virtual ~SearchBoard() = default;
    // The level as it stands before the player's first move, settled.
    virtual bool restart(std::string& error) = 0;
    // Plays one move and lets the board settle.
    virtual bool apply(const SearchMove& move, std::string& error) = 0;
    // Text that is equal for two settled states exactly when the player cannot tell them apart.
    virtual std::string stateKey() = 0;
    virtual bool won() = 0;
    // The moves open to the player in the current state.
    virtual std::vector<SearchMove> moves() = 0;
    // Brings the board back, in place, to a state it was in before (given by its key) and lets it
    // settle. False when that state cannot be reproduced exactly; the search then starts afresh
    // and replays the path instead.
    virtual bool restore(const std::string& key, std::string& error) {
        (void)key;
        (void)error;
        return false;
    }
};

struct SearchLimits {
    size_t maxStates = 50000;
    double maxSeconds = 300.0;
    // Step back to a state through SearchBoard::restore instead of replaying its path. A win found
    // this way is replayed from the start before it is reported; should the replay not win, the
    // search runs again without restoring.
    bool restore = false;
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
    std::vector<SearchMove> solution;
    size_t statesExplored = 0;  // distinct settled states seen, the start included
    size_t movesPlayed = 0;     // moves played in total, replays included
    size_t restores = 0;        // states reached by restoring rather than replaying
    double seconds = 0.0;
    std::string error;
};

// `progress` is called about once a second on a long search.
SearchResult searchShortest(SearchBoard& board, const SearchLimits& limits,
                            const std::function<void(const SearchProgress&)>& progress = {});

}  // namespace solver
