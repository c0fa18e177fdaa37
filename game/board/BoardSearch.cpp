#include "game/board/BoardSearch.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/object/PerWorld.h"
#include "engine/object/World.h"
#include "game/board/Board.h"

namespace game {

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

using Clock = std::chrono::steady_clock;

// What each board settled into, by the board as a move left it before settling: a board
// reached again by another path settles the same way, so the game settles it once.
using Settled = std::unordered_map<BoardState, BoardState>;

struct Node {
    BoardState state;
    size_t parent = 0;  // index in the list of all nodes; the start is its own parent
    BoardMove move;     // the move from the parent
};

// A state one job found at this depth, in the order the job found it.
struct Found {
    size_t parent = 0;
    BoardMove move;
    BoardState state;
    bool won = false;
};

struct Job {
    std::unique_ptr<engine::World> world;
    std::unique_ptr<Board> board;
    std::vector<Found> found;
    size_t moves = 0;
    bool stoppedByTime = false;
    bool stoppedByLimit = false;
    std::unordered_set<BoardState> local;
    // Boards this job settled at this depth (see Settled); they join the shared table after it.
    Settled settledNow;
    size_t settles = 0;
    std::string error;
};

// Expands nodes [begin, end) of `nodes`; stops at its first win, at the time limit, or once it
// alone has found enough states to reach the state limit.
void expand(Job& job, const std::vector<Node>& nodes, size_t begin, size_t end, const std::unordered_set<BoardState>& seen,
            const Settled& settled, const SearchLimits& limits, Clock::time_point start) {
    job.found.clear();
    job.local.clear();
    Board& board = *job.board;
    const engine::WorldScope scope(*job.world);
    for (size_t n = begin; n < end; ++n) {
        if (std::chrono::duration<double>(Clock::now() - start).count() >= limits.maxSeconds) {
            job.stoppedByTime = true;
            return;
        }
        const BoardState& parent = nodes[n].state;
        board.restore(parent);
        const std::vector<BoardMove> moves = board.moves();
        for (const BoardMove& move : moves) {
            board.restore(parent);
            if (!board.apply(move)) continue;
            ++job.moves;
            BoardState before = board.capture();
            BoardState state;
            bool won = false;
            if (auto known = settled.find(before); known != settled.end()) {
                state = known->second;
            } else if (auto mine = job.settledNow.find(before); mine != job.settledNow.end()) {
                state = mine->second;
            } else {
                board.settle();
                ++job.settles;
                state = board.capture();
                won = board.won();
                if (!won) job.settledNow.emplace(std::move(before), state);
            }
            if (!won && (seen.count(state) || !job.local.insert(state).second)) continue;
            job.found.push_back({n, move, std::move(state), won});
            if (won) return;
            if (seen.size() + job.found.size() >= limits.maxStates) {
                job.stoppedByLimit = true;
                return;
            }
        }
    }
}

std::vector<BoardMove> pathTo(const std::vector<Node>& nodes, size_t index, const BoardMove* last) {
    std::vector<BoardMove> path;
    if (last) path.push_back(*last);
    while (index != 0) {
        path.push_back(nodes[index].move);
        index = nodes[index].parent;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

// Each world keeps its own managers and play state (engine::PerWorld), so jobs run side by side.
int BoardSearch::usableJobs(int requested) { return std::max(1, requested); }

SearchResult BoardSearch::shortest(const LevelWorldMaker& makeWorld, const SearchLimits& limits,
                                   const std::function<void(const SearchProgress&)>& progress) {
    SearchResult result;
    const Clock::time_point start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    auto finish = [&](SearchOutcome outcome) {
        result.outcome = outcome;
        result.seconds = elapsed();
        return result;
    };

    const size_t jobLimit = static_cast<size_t>(usableJobs(limits.jobs));
    std::vector<Job> jobs;
    auto open = [&](Job& job) {
        job.world = makeWorld(job.error);
        if (!job.world) return;
        const engine::WorldScope scope(*job.world);
        job.board = std::make_unique<Board>(*job.world);
        job.world->setFastMode(true);
    };
    // Opens jobs up to `count`, on their own threads; false when a world could not be set up.
    auto openJobs = [&](size_t count) {
        const Clock::time_point began = Clock::now();
        const size_t before = jobs.size();
        jobs.resize(std::max(before, count));
        if (jobs.size() == before + 1) {
            open(jobs.back());
        } else {
            std::vector<std::thread> threads;
            for (size_t k = before; k < jobs.size(); ++k) threads.emplace_back(open, std::ref(jobs[k]));
            for (std::thread& thread : threads) thread.join();
        }
        result.setupSeconds += std::chrono::duration<double>(Clock::now() - began).count();
        result.jobs = static_cast<int>(jobs.size());
        for (Job& job : jobs)
            if (!job.world) {
                result.error = job.error.empty() ? "the level could not be set up" : job.error;
                return false;
            }
        return true;
    };
    if (!openJobs(1)) return finish(SearchOutcome::Failed);
    Settled settled;

    Board& first = *jobs[0].board;
    std::vector<Node> nodes;
    nodes.push_back({first.capture(), 0, {}});
    std::unordered_set<BoardState> seen{nodes[0].state};
    result.statesExplored = 1;
    if (first.won()) return finish(SearchOutcome::WonAtStart);

    size_t depthBegin = 0;
    for (size_t depth = 1; depthBegin < nodes.size(); ++depth) {
        const size_t depthEnd = nodes.size();
        const size_t count = depthEnd - depthBegin;
        const size_t wanted = std::min(jobLimit, std::max<size_t>(1, count / std::max<size_t>(1, limits.statesPerJob)));
        if (wanted > jobs.size() && !openJobs(wanted)) return finish(SearchOutcome::Failed);
        // Whole shares in order: job k takes the k-th stretch of this depth.
        const size_t share = (count + jobs.size() - 1) / jobs.size();
        auto range = [&](size_t k, size_t& begin, size_t& end) {
            begin = std::min(depthEnd, depthBegin + k * share);
            end = std::min(depthEnd, begin + share);
        };
        if (jobs.size() == 1) {
            expand(jobs[0], nodes, depthBegin, depthEnd, seen, settled, limits, start);
        } else {
            std::vector<std::thread> threads;
            for (size_t k = 0; k < jobs.size(); ++k) {
                size_t begin = 0, end = 0;
                range(k, begin, end);
                threads.emplace_back(expand, std::ref(jobs[k]), std::cref(nodes), begin, end, std::cref(seen),
                                     std::cref(settled), std::cref(limits), start);
            }
            for (std::thread& thread : threads) thread.join();
        }

        bool timedOut = false, limited = false;
        for (Job& job : jobs) {
            result.movesApplied += job.moves;
            result.settles += job.settles;
            job.moves = job.settles = 0;
            settled.merge(job.settledNow);
            job.settledNow.clear();
            for (Found& found : job.found) {
                if (found.won) {
                    if (seen.insert(found.state).second) ++result.statesExplored;
                    result.solution = pathTo(nodes, found.parent, &found.move);
                    return finish(SearchOutcome::Solved);
                }
                if (!seen.insert(found.state).second) continue;
                if (result.statesExplored >= limits.maxStates) return finish(SearchOutcome::StateLimit);
                ++result.statesExplored;
                nodes.push_back({std::move(found.state), found.parent, std::move(found.move)});
            }
            // A job stopped by the clock leaves the rest of the depth unexplored.
            if (job.stoppedByTime) timedOut = true;
            if (job.stoppedByLimit) limited = true;
            job.stoppedByTime = job.stoppedByLimit = false;
        }
        if (timedOut) return finish(SearchOutcome::TimeLimit);
        if (limited) return finish(SearchOutcome::StateLimit);
        if (progress) progress({result.statesExplored, depth, elapsed()});
        depthBegin = depthEnd;
    }
    return finish(SearchOutcome::Unsolvable);
}

}  // namespace game
