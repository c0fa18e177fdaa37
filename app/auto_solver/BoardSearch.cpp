/*
 * Explores a board's states breadth first and returns the first winning path, checking that path
 * again when states were reached by restoring. `searchShortest` drives `search`, which keeps a
 * queue of discovered states and a set of their keys, and puts the one shared board back into a
 * queued state before each move it tries. Because every trial changes that board, its key, win
 * flag and moves have to be read straight after the move. Board errors end the search with a
 * `Failed` result.
 */
#include "app/auto_solver/BoardSearch.h"

#include <chrono>
#include <deque>
#include <unordered_set>

namespace solver {

const char* outcomeName(SearchOutcome outcome) {
    switch (outcome) {
        case SearchOutcome::Solved: return "solved";
        case SearchOutcome::WonAtStart: return "won before any move";
        case SearchOutcome::Unsolvable: return "cannot be won";
        case SearchOutcome::StateLimit: return "state limit reached";
        case SearchOutcome::TimeLimit: return "time limit reached";
        case SearchOutcome::Failed: return "failed";
    }
    return "failed";
}

namespace {

struct Node {
    std::vector<SearchMove> path;
    std::string key;
    std::vector<SearchMove> moves;  // open in the node's state, read when it was first reached
};

using Clock = std::chrono::steady_clock;

SearchResult search(SearchBoard& board, const SearchLimits& limits,
                    const std::function<void(const SearchProgress&)>& progress) {
    SearchResult result;
    const Clock::time_point start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    auto finish = [&](SearchOutcome outcome) {
        result.outcome = outcome;
        result.seconds = elapsed();
        return result;
    };

    if (!board.restart(result.error)) return finish(SearchOutcome::Failed);
    std::unordered_set<std::string> seen{board.stateKey()};
    result.statesExplored = 1;
    if (board.won()) return finish(SearchOutcome::WonAtStart);

    std::deque<Node> frontier;
    frontier.push_back({{}, board.stateKey(), board.moves()});
    double lastReport = 0.0;
    while (!frontier.empty()) {
        Node node = std::move(frontier.front());
        frontier.pop_front();
        for (const SearchMove& move : node.moves) {
            // Tested before each move, so with a limit of 1 the start state alone uses it up. The
            // search stops here even if the remaining moves would only lead to known states.
            if (result.statesExplored >= limits.maxStates) return finish(SearchOutcome::StateLimit);
            const double now = elapsed();
            if (now >= limits.maxSeconds) return finish(SearchOutcome::TimeLimit);
            if (progress && now - lastReport >= 1.0) {
                lastReport = now;
                progress({result.statesExplored, node.path.size() + 1, now});
            }

            if (limits.restore && board.restore(node.key, result.error)) {
                ++result.restores;
            } else {
                // A refused restore with an empty error just means replaying the path; error text
                // left by it ends the search.
                if (!result.error.empty()) return finish(SearchOutcome::Failed);
                if (!board.restart(result.error)) return finish(SearchOutcome::Failed);
                for (const SearchMove& step : node.path)
                    if (!board.apply(step, result.error)) return finish(SearchOutcome::Failed);
                result.movesPlayed += node.path.size();
            }
            if (!board.apply(move, result.error)) return finish(SearchOutcome::Failed);
            ++result.movesPlayed;

            Node child{node.path, board.stateKey(), {}};
            child.path.push_back(move);
            // The win is tested before duplicates are dropped, so a winning state whose key is
            // already known still ends the search; it is then not counted a second time.
            if (board.won()) {
                if (seen.insert(child.key).second) ++result.statesExplored;
                result.solution = std::move(child.path);
                return finish(SearchOutcome::Solved);
            }
            if (!seen.insert(child.key).second) continue;
            ++result.statesExplored;
            // Read now, while the board still stands in the child's state; later it would take
            // another restore or replay.
            child.moves = board.moves();
            frontier.push_back(std::move(child));
        }
    }
    return finish(SearchOutcome::Unsolvable);
}

// Whether the solution wins when played from the start, as a replay will play it.
bool winsFromTheStart(SearchBoard& board, const std::vector<SearchMove>& solution, std::string& error) {
    if (!board.restart(error)) return false;
    for (const SearchMove& move : solution)
        if (!board.apply(move, error)) return false;
    return board.won();
}

}  // namespace

SearchResult searchShortest(SearchBoard& board, const SearchLimits& limits,
                            const std::function<void(const SearchProgress&)>& progress) {
    SearchResult result = search(board, limits, progress);
    // Without restoring, the path was already played from a restart, so only a restored win needs
    // checking.
    if (!limits.restore || result.outcome != SearchOutcome::Solved) return result;
    std::string error;
    if (winsFromTheStart(board, result.solution, error)) return result;
    if (!error.empty()) {
        result.outcome = SearchOutcome::Failed;
        result.error = error;
        return result;
    }
    // An empty error means the replay ran but did not win. The second search gets the full limits
    // again, so both together can take about twice `maxSeconds`; the seconds are summed, while the
    // other counters describe the second search only.
    SearchLimits replaying = limits;
    replaying.restore = false;
    const double spent = result.seconds;
    result = search(board, replaying, progress);
    result.seconds += spent;
    return result;
}

}  // namespace solver
