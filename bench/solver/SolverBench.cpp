// The solver's speed on a deep level (a copy of level 58 as it was when these figures began, kept
// in fixtures/ so they stay comparable however the shipped level changes: some 44,000 states,
// 13 moves): states per second
// of the fast-mode search on the board API, with one worker and with 13 (BM_SolveDeepLevel), the
// search's own step alone (BM_FastStep), beside the way the solver used to reach each state
// (reload the level and replay the state's path frame by frame); and the wall time of solving
// every catalogue level.
#include <benchmark/benchmark.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>

#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include "app/script/LevelStart.h"
#include "app/script/Script.h"
#include "app/script/ScriptPlayer.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "game/board/Board.h"
#include "game/board/BoardSearch.h"

namespace {

// Once one of the deepest searches among the shipped levels (see `halflight-cli solve --all`).
constexpr const char* kDeepLevel = "deep-level";

void quiet() {
    engine::Log::setQuiet(true);
    engine::Log::setSink([](engine::LogLevel, std::string_view) {});
}

game::LevelWorldMaker maker(const std::string& scene) {
    return [scene](std::string& error) {
        cli::LevelStartOptions options;
        options.scene = scene;
        if (scene == kDeepLevel) options.sceneFile = HALFLIGHT_SOLVER_FIXTURES "/deep-level.json";
        return cli::startLevel(options, error);
    };
}

double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

int cores() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

// Arguments: workers at most (0: one per core), and the states a depth must give each worker
// before another is opened (the search's default, or 1: every worker from the first depth on).
// Every iteration searches the whole level, worlds included. "search states/s" leaves out the
// first world's set-up; with one worker it is the one-core figure, and the ratio of the 13-worker
// run's to it the speed-up.
void BM_SolveDeepLevel(benchmark::State& state) {
    quiet();
    game::SearchLimits limits;
    limits.jobs = state.range(0) == 0 ? cores() : static_cast<int>(state.range(0));
    if (state.range(1) > 0) limits.statesPerJob = static_cast<size_t>(state.range(1));
    size_t states = 0, moves = 0, settles = 0;
    double searching = 0.0, processor = 0.0;
    int jobs = 1;
    for (auto _ : state) {
        const double before = processSeconds();
        const game::SearchResult result = game::BoardSearch::shortest(maker(kDeepLevel), limits);
        processor += processSeconds() - before;
        if (result.outcome != game::SearchOutcome::Solved) {
            state.SkipWithError((std::string(kDeepLevel) + ": " + game::outcomeName(result.outcome) + " " + result.error).c_str());
            return;
        }
        states += result.statesExplored;
        moves += result.movesApplied;
        settles += result.settles;
        searching += result.seconds - result.setupSeconds;
        jobs = result.jobs;
    }
    // With the worlds' set-up (sounds, art, the level's first settling) ...
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
    // ... and the search alone.
    state.counters["search states/s"] = static_cast<double>(states) / searching;
    state.counters["search states/s/job"] = static_cast<double>(states) / searching / jobs;
    state.counters["moves/state"] = static_cast<double>(moves) / static_cast<double>(states);
    state.counters["settled/state"] = static_cast<double>(settles) / static_cast<double>(states);
    state.counters["jobs"] = jobs;
    // States per second of processor time, all threads and every world's set-up included: what
    // a machine shared with other work still tells about how well the workers share the search
    // (a wall-clock speed-up cannot exceed the cores the machine really gives).
    state.counters["states/cpu-s"] = static_cast<double>(states) / processor;
}
BENCHMARK(BM_SolveDeepLevel)
    ->ArgNames({"jobs", "statesPerJob"})
    ->Args({1, 0})
    ->Args({13, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One solver world set up (and taken down): the deep level started as `run` starts it, as each
// worker of a search does on its own thread. With 13 threads at once the time per world shows
// whether setting worlds up side by side holds any of them back.
void BM_LevelWorldSetUp(benchmark::State& state) {
    if (state.thread_index() == 0) quiet();
    for (auto _ : state) {
        std::string error;
        std::unique_ptr<engine::World> world = maker(kDeepLevel)(error);
        if (!world) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(world.get());
    }
    state.counters["worlds/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelWorldSetUp)->Unit(benchmark::kMillisecond)->Threads(1)->Threads(13)->MeasureProcessCPUTime()->UseRealTime();

// The search's own step alone, on a world already started: restore a state, apply one move,
// settle and capture. The steps are the (state, move) pairs of the first few thousand states of
// a breadth-first search of the deep level, played round and round; one iteration is one step. With several threads each has a world of
// its own: what all cores do together when every job has states enough to work on.
void BM_FastStep(benchmark::State& state) {
    if (state.thread_index() == 0) quiet();
    std::string error;
    std::unique_ptr<engine::World> world = maker(kDeepLevel)(error);
    if (!world) {
        state.SkipWithError(error.c_str());
        return;
    }
    game::Board board(*world);
    world->setFastMode(true);
    struct Step {
        game::BoardState from;
        game::BoardMove move;
    };
    std::vector<Step> steps;
    const game::BoardState start = board.capture();
    std::deque<game::BoardState> frontier{start};
    std::unordered_set<game::BoardState> seen{start};
    std::vector<game::BoardMove> winning;
    // A won level refuses every move after it, so the winning steps are left out and the
    // search goes on in a world started afresh each time it wins.
    constexpr size_t kSteps = 4000;
    while (!frontier.empty() && steps.size() < kSteps) {
        const game::BoardState node = frontier.front();
        frontier.pop_front();
        board.restore(node);
        for (const game::BoardMove& move : board.moves()) {
            board.restore(node);
            board.apply(move);
            board.settle();
            if (board.won()) {
                world = maker(kDeepLevel)(error);
                if (!world) {
                    state.SkipWithError(error.c_str());
                    return;
                }
                board = game::Board(*world);
                world->setFastMode(true);
                board.restore(node);
                continue;
            }
            steps.push_back({node, move});
            game::BoardState next = board.capture();
            if (seen.insert(next).second) frontier.push_back(std::move(next));
        }
    }
    if (steps.empty()) {
        state.SkipWithError("no steps");
        return;
    }
    size_t k = 0;
    for (auto _ : state) {
        const Step& step = steps[k++ % steps.size()];
        board.restore(step.from);
        board.apply(step.move);
        board.settle();
        benchmark::DoNotOptimize(board.capture());
    }
    state.counters["steps"] = static_cast<double>(steps.size());
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FastStep)->Unit(benchmark::kMicrosecond)->Threads(1)->Threads(4)->Threads(cores())->UseRealTime();

// How the solver used to reach a state: load the level afresh, then play every move of the path
// as input, frame by frame, waiting for the board to settle after each. Breadth first over the
// first states of the deep level.
void BM_FrameByFrameReplay(benchmark::State& state) {
    quiet();
    std::string error;
    std::unique_ptr<engine::World> world = maker(kDeepLevel)(error);
    if (!world) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto play = [&](const std::string& text) {
        cli::Script script;
        std::string e;
        if (!cli::Script::parse(text, "bench", script, e)) return false;
        cli::ScriptPlayer player(*world, "bench");
        return player.play(script, e);
    };
    auto startAgain = [&] {
        world->random().setSeed(1);
        if (!world->loadSceneNow(kDeepLevel, &error)) return false;
        cli::ScriptPlayer(*world, "bench").step(1);
        return play("settle\n");
    };
    struct Node {
        std::string path;  // the script of the moves that lead here
        game::BoardState state;
    };
    size_t states = 0;
    for (auto _ : state) {
        if (!startAgain()) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::deque<Node> frontier{{"", game::Board(*world).capture()}};
        std::unordered_set<game::BoardState> seen{frontier.front().state};
        // A fixed slice of the search keeps one iteration near a second.
        constexpr size_t kStates = 40;
        size_t here = 0;
        while (!frontier.empty() && here < kStates) {
            Node node = std::move(frontier.front());
            frontier.pop_front();
            if (!startAgain() || !play(node.path)) break;
            const std::vector<game::BoardMove> moves = game::Board(*world).moves();
            for (const game::BoardMove& move : moves) {
                if (here >= kStates) break;
                if (!startAgain()) break;
                const std::string path = node.path + move.input() + "\nsettle\n";
                if (!play(path)) break;
                game::Board board(*world);
                ++here;
                game::BoardState next = board.capture();
                if (!board.won() && seen.insert(next).second) frontier.push_back({path, std::move(next)});
            }
        }
        states += here;
    }
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameByFrameReplay)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// `solve --all` without the printing: every catalogue level, world set-up included.
void BM_SolveAll(benchmark::State& state) {
    quiet();
    game::SearchLimits limits;
    limits.jobs = state.range(0) == 0 ? cores() : static_cast<int>(state.range(0));
    const std::vector<std::string> scenes = catalogueScenes();
    for (auto _ : state) {
        for (const std::string& scene : scenes) {
            const game::SearchResult result = game::BoardSearch::shortest(maker(scene), limits);
            if (result.outcome != game::SearchOutcome::Solved) {
                state.SkipWithError((scene + ": " + game::outcomeName(result.outcome)).c_str());
                return;
            }
        }
    }
}
BENCHMARK(BM_SolveAll)->ArgName("jobs")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
