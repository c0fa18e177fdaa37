// The solver's speed on the level with the most states: states explored per second for a whole
// search (replaying every path, or restoring states in place), and the cost of one start of the
// level (load and settle), which every replayed state pays once.
#include <benchmark/benchmark.h>

#include <string>

#include "app/auto_solver/BoardSearch.h"
#include "app/auto_solver/LevelBoard.h"
#include "app/cli/ScriptPlayer.h"
#include "engine/core/Log.h"

namespace {

// The largest search among the shipped levels (see `halflight-cli solve --all`).
constexpr const char* kLargestLevel = "level12";

bool runScript(engine::World& world, const std::string& text, std::string& error) {
    cli::Script script;
    if (!cli::Script::parse(text, "bench", script, error)) return false;
    cli::ScriptPlayer player(world, "bench");
    return player.play(script, error);
}

solver::LevelBoard makeBoard() {
    engine::Log::setQuiet(true);
    engine::Log::setSink([](engine::LogLevel, std::string_view) {});
    solver::LevelBoardOptions options;
    options.scene = kLargestLevel;
    return solver::LevelBoard(options, &runScript);
}

// Argument 0: every state is reached by replaying its path; 1: by restoring the parent state.
void BM_SolveLargestLevel(benchmark::State& state) {
    solver::LevelBoard board = makeBoard();
    solver::SearchLimits limits;
    limits.restore = state.range(0) == 1;
    size_t states = 0;
    for (auto _ : state) {
        const solver::SearchResult result = solver::searchShortest(board, limits);
        if (result.outcome != solver::SearchOutcome::Solved) {
            state.SkipWithError((std::string(kLargestLevel) + ": " + solver::outcomeName(result.outcome)).c_str());
            return;
        }
        states += result.statesExplored;
    }
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveLargestLevel)->ArgName("restore")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StartLevel(benchmark::State& state) {
    solver::LevelBoard board = makeBoard();
    std::string error;
    for (auto _ : state) {
        if (!board.restart(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(board.stateKey());
    }
}
BENCHMARK(BM_StartLevel)->Unit(benchmark::kMillisecond);

}  // namespace
