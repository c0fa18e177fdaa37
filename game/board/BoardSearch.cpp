#include "game/board/BoardSearch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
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
constexpr size_t kNoWin = std::numeric_limits<size_t>::max();

// What each board settled into, by the board as a move left it before settling: a board
// reached again by another path settles the same way, so the game settles it once, whichever
// worker meets it first; a worker that meets a board another is settling waits for its answer.
// Split into shards so that workers seldom wait for one another's look-ups.
class SettledBoards {
public:
    struct Settled {
        BoardState state;
        bool won = false;
    };
    // True with the answer when the board has been settled; false when the caller is to settle
    // it and hand the answer to give().
    bool take(const BoardState& before, Settled& out) {
        Shard& shard = shardOf(before);
        std::unique_lock<std::mutex> lock(shard.mutex);
        const auto claimed = shard.boards.try_emplace(before);
        if (claimed.second) return false;
        const Entry& entry = claimed.first->second;
        shard.ready.wait(lock, [&entry] { return entry.known; });
        out = entry.settled;
        return true;
    }
    void give(const BoardState& before, const Settled& settled) {
        Shard& shard = shardOf(before);
        {
            const std::lock_guard<std::mutex> lock(shard.mutex);
            Entry& entry = shard.boards[before];
            entry.settled = settled;
            entry.known = true;
        }
        shard.ready.notify_all();
    }

private:
    static constexpr size_t kShards = 64;
    struct Entry {
        Settled settled;
        bool known = false;
    };
    struct Shard {
        std::mutex mutex;
        std::condition_variable ready;
        std::unordered_map<BoardState, Entry> boards;
    };
    Shard& shardOf(const BoardState& state) { return shards_[(state.hash() >> 20) % kShards]; }
    std::array<Shard, kShards> shards_;
};

struct Node {
    BoardState state;
    size_t parent = 0;  // index in the list of all nodes; the start is its own parent
    BoardMove move;     // the move from the parent
};

// A state found from one node, in the order of the node's moves.
struct Found {
    BoardMove move;
    BoardState state;
    bool won = false;
};

// The nodes of one depth, taken one at a time by whichever worker is free: a slow node holds up
// only the worker on it. Each node's findings are kept by node, so merging them in node order
// gives the answer one worker finds, whatever the number of workers.
struct Depth {
    const std::vector<Node>* nodes = nullptr;
    size_t begin = 0, end = 0;
    std::vector<std::vector<Found>> found;  // by node, from `begin`
    std::atomic<size_t> next{0};
    std::atomic<size_t> finished{0};
    std::atomic<size_t> firstWin{kNoWin};  // the first node with a winning move
    std::atomic<size_t> foundCount{0};
    std::atomic<bool> stoppedByTime{false};
    std::atomic<bool> stoppedByLimit{false};
    int busy = 0;  // further workers inside work() on this depth, counted under the pool's lock
};

struct Worker {
    std::unique_ptr<engine::World> world;
    std::unique_ptr<Board> board;
    std::thread thread;
    std::string error;
    // Set once the world is set up, or could not be: 1 ready, 2 failed; `error` is read after.
    std::atomic<int> status{0};
    size_t moves = 0;
    size_t settles = 0;
};

// The workers of one search. The first runs on the caller's thread; every further one is opened
// on a thread of its own, sets up its world there and then takes nodes of whatever depth is being
// explored, until the search ends: worlds are set up once, beside the search, not at every depth.
class Pool {
public:
    Pool(const LevelWorldMaker& makeWorld, const SearchLimits& limits, Clock::time_point start)
        : makeWorld_(makeWorld), limits_(limits), start_(start) {}
    ~Pool() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& worker : workers_)
            if (worker->thread.joinable()) worker->thread.join();
    }

    // Sets up the first worker's world on this thread; false when it could not be set up.
    bool openFirst(std::string& error) {
        workers_.push_back(std::make_unique<Worker>());
        open(*workers_.back());
        error = workers_.back()->error;
        return workers_.back()->status.load() == kReady;
    }
    Board& firstBoard() { return *workers_[0]->board; }
    size_t size() const { return workers_.size(); }

    // Opens workers up to `count`; they join as soon as their worlds are set up.
    void grow(size_t count) {
        while (workers_.size() < count) {
            workers_.push_back(std::make_unique<Worker>());
            Worker& worker = *workers_.back();
            worker.thread = std::thread([this, &worker] { run(worker); });
        }
    }

    // Explores one depth with every worker that is ready; returns when all its nodes are done.
    void explore(Depth& depth, const std::unordered_set<BoardState>& seen) {
        seen_ = &seen;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            current_ = &depth;
            ++generation_;
        }
        wake_.notify_all();
        work(*workers_[0], depth);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return depth.finished.load() >= depth.end - depth.begin && depth.busy == 0; });
        current_ = nullptr;
    }

    // Explores up to `budget` nodes of this depth on the first worker alone, and returns: the
    // stepped search's slice of work. Its pool never grows, so no other worker takes nodes.
    void exploreSome(Depth& depth, const std::unordered_set<BoardState>& seen, size_t budget) {
        seen_ = &seen;
        work(*workers_[0], depth, budget);
    }

    // Moves and settles of all workers since the last call; the first error a worker met.
    void collect(size_t& moves, size_t& settles, std::string& error) {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (auto& worker : workers_) {
            moves += worker->moves;
            settles += worker->settles;
            worker->moves = worker->settles = 0;
            if (worker->status.load() == kFailed && error.empty()) error = worker->error.empty() ? "the level could not be set up" : worker->error;
        }
    }

private:
    static constexpr int kReady = 1, kFailed = 2;

    void open(Worker& worker) {
        worker.world = makeWorld_(worker.error);
        if (!worker.world) {
            worker.status = kFailed;
            return;
        }
        const engine::WorldScope scope(*worker.world);
        worker.board = std::make_unique<Board>(*worker.world);
        worker.world->setFastMode(true);
        worker.status = kReady;
    }

    void run(Worker& worker) {
        open(worker);
        if (worker.status.load() != kReady) return;  // reported by collect()
        uint64_t seenGeneration = 0;
        for (;;) {
            Depth* depth = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || (current_ && generation_ != seenGeneration); });
                if (stopping_) return;
                seenGeneration = generation_;
                depth = current_;
                ++depth->busy;
            }
            work(worker, *depth);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                --depth->busy;
            }
            done_.notify_all();
        }
    }

    void work(Worker& worker, Depth& depth, size_t budget = std::numeric_limits<size_t>::max()) {
        const size_t count = depth.end - depth.begin;
        const engine::WorldScope scope(*worker.world);
        for (size_t taken = 0; taken < budget; ++taken) {
            const size_t k = depth.next.fetch_add(1);
            if (k >= count) return;
            const size_t n = depth.begin + k;
            if (n <= depth.firstWin.load() && !depth.stoppedByLimit.load()) {
                if (std::chrono::duration<double>(Clock::now() - start_).count() >= limits_.maxSeconds)
                    depth.stoppedByTime = true;
                else if (!depth.stoppedByTime.load())
                    expand(worker, depth, n, depth.found[k]);
            }
            if (depth.finished.fetch_add(1) + 1 == count) {
                const std::lock_guard<std::mutex> lock(mutex_);
                done_.notify_all();
            }
        }
    }

    // Every move from node n; stops at the node's first win, or once the states found reach
    // the state limit.
    void expand(Worker& worker, Depth& depth, size_t n, std::vector<Found>& out) {
        Board& board = *worker.board;
        const BoardState& parent = (*depth.nodes)[n].state;
        board.restore(parent);
        std::vector<BoardMove> moves = board.moves();
        for (BoardMove& move : moves) {
            board.restore(parent);
            if (!board.apply(move)) continue;
            ++worker.moves;
            const BoardState before = board.capture();
            SettledBoards::Settled settled;
            if (!settled_.take(before, settled)) {
                board.settle();
                ++worker.settles;
                settled.state = board.capture();
                settled.won = board.won();
                settled_.give(before, settled);
            }
            const bool won = settled.won;
            if (!won && seen_->count(settled.state)) continue;
            out.push_back({std::move(move), std::move(settled.state), won});
            if (won) {
                size_t first = depth.firstWin.load();
                while (n < first && !depth.firstWin.compare_exchange_weak(first, n)) {
                }
                return;
            }
            // The limit itself is kept by the merge, in node order, so that every number of
            // workers stops at the same state; this only bounds what a depth may hold meanwhile
            // (states found from several nodes may be one and the same).
            if (seen_->size() + depth.foundCount.fetch_add(1) + 1 >= 2 * limits_.maxStates) {
                depth.stoppedByLimit = true;
                return;
            }
        }
    }

    const LevelWorldMaker& makeWorld_;
    const SearchLimits& limits_;
    const Clock::time_point start_;
    std::vector<std::unique_ptr<Worker>> workers_;
    SettledBoards settled_;
    const std::unordered_set<BoardState>* seen_ = nullptr;

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    Depth* current_ = nullptr;
    uint64_t generation_ = 0;
    bool stopping_ = false;
};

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

// Takes a finished depth's findings into the search, in node order: the first win ends it, and
// so do the state limit and a depth the clock or the limit cut short. True with `ended` then.
bool mergeDepth(Depth& depth, std::vector<Node>& nodes, std::unordered_set<BoardState>& seen, const SearchLimits& limits,
                SearchResult& result, SearchOutcome& ended) {
    const size_t count = depth.end - depth.begin;
    nodes.reserve(nodes.size() + depth.foundCount.load());
    for (size_t k = 0; k < count; ++k) {
        for (Found& found : depth.found[k]) {
            if (found.won) {
                if (seen.insert(found.state).second) ++result.statesExplored;
                result.solution = pathTo(nodes, depth.begin + k, &found.move);
                ended = SearchOutcome::Solved;
                return true;
            }
            if (!seen.insert(found.state).second) continue;
            if (result.statesExplored >= limits.maxStates) {
                ended = SearchOutcome::StateLimit;
                return true;
            }
            ++result.statesExplored;
            nodes.push_back({std::move(found.state), depth.begin + k, std::move(found.move)});
        }
    }
    // A worker stopped by the clock leaves the rest of the depth unexplored.
    if (depth.stoppedByTime) ended = SearchOutcome::TimeLimit;
    else if (depth.stoppedByLimit) ended = SearchOutcome::StateLimit;
    else return false;
    return true;
}

}  // namespace

// Each world keeps its own managers and play state (engine::PerWorld), so workers run side by side.
int BoardSearch::usableJobs(int requested) { return std::max(1, requested); }

SearchResult BoardSearch::shortest(const LevelWorldMaker& makeWorld, const SearchLimits& limits,
                                   const std::function<void(const SearchProgress&)>& progress) {
    SearchResult result;
    const Clock::time_point start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    Pool pool(makeWorld, limits, start);
    auto finish = [&](SearchOutcome outcome) {
        result.outcome = outcome;
        result.jobs = static_cast<int>(pool.size());
        result.seconds = elapsed();
        return result;
    };

    const size_t jobLimit = static_cast<size_t>(usableJobs(limits.jobs));
    if (!pool.openFirst(result.error)) {
        if (result.error.empty()) result.error = "the level could not be set up";
        result.setupSeconds = elapsed();
        return finish(SearchOutcome::Failed);
    }
    result.setupSeconds = elapsed();

    Board& first = pool.firstBoard();
    std::vector<Node> nodes;
    nodes.push_back({first.capture(), 0, {}});
    std::unordered_set<BoardState> seen{nodes[0].state};
    result.statesExplored = 1;
    if (first.won()) return finish(SearchOutcome::WonAtStart);

    size_t depthBegin = 0, previousCount = 0;
    for (size_t level = 1; depthBegin < nodes.size(); ++level) {
        const size_t depthEnd = nodes.size();
        const size_t count = depthEnd - depthBegin;
        // A worker's world costs about as much to set up as a couple of hundred states cost to
        // explore: further workers are opened only once the search has states enough for them,
        // counted a depth ahead (this depth's states times the search's growth at the last
        // depth), so that they are set up, beside the search, by the time those states come.
        const size_t ahead = previousCount > 0 && count > previousCount ? count * count / previousCount : count;
        const size_t wanted = std::min(jobLimit, std::max<size_t>(1, ahead / std::max<size_t>(1, limits.statesPerJob)));
        pool.grow(wanted);
        previousCount = count;

        Depth depth;
        depth.nodes = &nodes;
        depth.begin = depthBegin;
        depth.end = depthEnd;
        depth.found.resize(count);
        pool.explore(depth, seen);

        std::string error;
        pool.collect(result.movesApplied, result.settles, error);
        if (!error.empty()) {
            result.error = error;
            return finish(SearchOutcome::Failed);
        }
        SearchOutcome ended = SearchOutcome::Failed;
        if (mergeDepth(depth, nodes, seen, limits, result, ended)) return finish(ended);
        if (progress) progress({result.statesExplored, level, elapsed()});
        depthBegin = depthEnd;
    }
    return finish(SearchOutcome::Unsolvable);
}

struct SteppedSearch::Search {
    Search(const LevelWorldMaker& maker, const SearchLimits& searchLimits)
        : makeWorld(maker), limits(searchLimits), start(Clock::now()), pool(makeWorld, limits, start) {}
    double elapsed() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

    const LevelWorldMaker makeWorld;
    const SearchLimits limits;
    const Clock::time_point start;
    Pool pool;
    bool opened = false;
    std::vector<Node> nodes;
    std::unordered_set<BoardState> seen;
    size_t depthBegin = 0;
    size_t level = 0;  // the depth being explored
    std::unique_ptr<Depth> depth;
};

SteppedSearch::SteppedSearch(const LevelWorldMaker& makeWorld, const SearchLimits& limits)
    : search_(std::make_unique<Search>(makeWorld, limits)) {}

SteppedSearch::~SteppedSearch() = default;

void SteppedSearch::finish(SearchOutcome outcome) {
    result_.outcome = outcome;
    result_.jobs = static_cast<int>(search_->pool.size());
    result_.seconds = search_->elapsed();
    done_ = true;
    search_.reset();  // the world and the states go at once
}

bool SteppedSearch::step(size_t budget) {
    if (done_) return true;
    Search& s = *search_;
    if (!s.opened) {
        // Setting up the world is the first slice: it cannot be cut smaller.
        s.opened = true;
        const bool opened = s.pool.openFirst(result_.error);
        result_.setupSeconds = s.elapsed();
        if (!opened) {
            if (result_.error.empty()) result_.error = "the level could not be set up";
            finish(SearchOutcome::Failed);
            return true;
        }
        Board& first = s.pool.firstBoard();
        s.nodes.push_back({first.capture(), 0, {}});
        s.seen.insert(s.nodes[0].state);
        result_.statesExplored = 1;
        if (first.won()) finish(SearchOutcome::WonAtStart);
        return done_;
    }
    if (!s.depth) {
        if (s.depthBegin >= s.nodes.size()) {
            finish(SearchOutcome::Unsolvable);
            return true;
        }
        ++s.level;
        s.depth = std::make_unique<Depth>();
        s.depth->nodes = &s.nodes;
        s.depth->begin = s.depthBegin;
        s.depth->end = s.nodes.size();
        s.depth->found.resize(s.depth->end - s.depth->begin);
    }
    Depth& depth = *s.depth;
    s.pool.exploreSome(depth, s.seen, std::max<size_t>(1, budget));
    if (depth.finished.load() < depth.end - depth.begin) return false;
    std::string error;
    s.pool.collect(result_.movesApplied, result_.settles, error);
    if (!error.empty()) {
        result_.error = error;
        finish(SearchOutcome::Failed);
        return true;
    }
    SearchOutcome ended = SearchOutcome::Failed;
    if (mergeDepth(depth, s.nodes, s.seen, s.limits, result_, ended)) {
        finish(ended);
        return true;
    }
    s.depthBegin = depth.end;
    s.depth.reset();
    depthsDone_ = s.level;
    return false;
}

SearchProgress SteppedSearch::progress() const {
    SearchProgress p;
    p.states = result_.statesExplored;
    p.depth = depthsDone_;
    p.seconds = search_ ? search_->elapsed() : result_.seconds;
    return p;
}

}  // namespace game
