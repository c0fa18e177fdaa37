// The analyser's speed: boards explored per second on a mid-sized level (level 30, some six
// thousand boards) and on one of the largest (level 90, some twenty-seven thousand: a free hole,
// a free mirror, a railed shield and blocker), the level's start included; the random walks are
// timed alone on level 30's graph size.
#include <benchmark/benchmark.h>

#include <string>

#include "app/script/LevelStart.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "game/board/LevelAnalysis.h"

namespace {

void analyseLevel(benchmark::State& state, const char* scene, int walks) {
    engine::Log::setQuiet(true);
    engine::Log::setSink([](engine::LogLevel, std::string_view) {});
    game::AnalysisLimits limits;
    limits.walks = walks;
    size_t states = 0;
    for (auto _ : state) {
        cli::LevelStartOptions options;
        options.scene = scene;
        std::string error;
        std::unique_ptr<engine::World> world = cli::startLevel(options, error);
        if (!world) {
            state.SkipWithError(error.c_str());
            return;
        }
        const game::LevelAnalysisReport report = game::LevelAnalysis::analyse(*world, limits);
        if (!report.ok) {
            state.SkipWithError(report.error.c_str());
            return;
        }
        states += report.states;
    }
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}

void BM_AnalyseLevel30(benchmark::State& state) { analyseLevel(state, "level30", 200); }
void BM_AnalyseLevel30NoWalks(benchmark::State& state) { analyseLevel(state, "level30", 0); }
void BM_AnalyseLevel90(benchmark::State& state) { analyseLevel(state, "level90", 200); }

BENCHMARK(BM_AnalyseLevel30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseLevel30NoWalks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseLevel90)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
