// The editor's proof where there are no threads (the browser): a slice of about 4 ms in each
// frame, the level's world made over the first frames. Each iteration proves a shipped level
// from its code as a player's made level would be proven, and reports the longest frame's share
// of the proof (the hitch a player would see) beside the frames it took, and the time the
// level's world took to make, all of which a single first frame used to carry.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "app/boot/WorldSetup.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "game/editor/LevelDesignReader.h"
#include "game/editor/LevelProver.h"

namespace {

// A level of a few hundred boards, proven in some tens of frames.
constexpr const char* kLevel = "level11";

bool readLevel(game::LevelDesign& design, std::string& error) {
    engine::World world;
    app::WorldSetupOptions setup;
    setup.memoryStore = true;
    setup.sounds = false;
    if (!app::setUpWorld(world, setup, &error) || !world.loadSceneNow(kLevel, &error)) return false;
    return game::LevelDesignReader::read(world, design, error);
}

void BM_SteppedProofFrames(benchmark::State& state) {
    engine::Log::setQuiet(true);
    engine::Log::setSink([](engine::LogLevel, std::string_view) {});
    game::LevelDesign design;
    std::string error;
    if (!readLevel(design, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    design.par = 0;
    game::LevelProver::steppedProofs() = true;
    double longest = 0.0, first = 0.0, frames = 0.0, world = 0.0;
    for (auto _ : state) {
        game::LevelProver prover;
        prover.start(design, game::SearchLimits{});
        int frame = 0;
        double worldMs = 0.0, longestMs = 0.0;
        while (prover.progress().state == game::LevelProver::State::Running) {
            const auto begin = std::chrono::steady_clock::now();
            prover.advance(0.004);  // the editor's share of a frame
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            longestMs = std::max(longestMs, ms);
            if (frame == 0) first += ms;
            // Until the search's first slice has run, the frames made the world.
            if (prover.progress().states <= 1 && prover.progress().state == game::LevelProver::State::Running) worldMs += ms;
            ++frame;
        }
        frames += frame;
        world += worldMs;
        longest += longestMs;
        if (prover.progress().outcome != game::SearchOutcome::Solved) state.SkipWithError("the level was not proven");
    }
    // Means over the iterations (the first is the coldest).
    state.counters["longest_frame_ms"] = benchmark::Counter(longest, benchmark::Counter::kAvgIterations);
    state.counters["first_frame_ms"] = benchmark::Counter(first, benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["world_ms"] = benchmark::Counter(world, benchmark::Counter::kAvgIterations);
    game::LevelProver::steppedProofs() = false;
}
BENCHMARK(BM_SteppedProofFrames)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
