// The densest level drawn by the GL ES 3 renderer offscreen, with material batching and without:
// draw calls and material changes per frame, and the frame time (the frame read back, so the
// GPU's share is in it). Arguments: the graphics tier, and 1 with batching / 0 without.
// Report medians: --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/boot/WorldSetup.h"
#include "engine/object/World.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderScene.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/OffscreenSurface.h"
#include "game/colour/SetPassCallsOptimizer.h"
#include "game/play/LevelManager.h"

namespace {

constexpr const char* kLevel = "level16";  // the most renderers of the shipped levels (59)
constexpr float kDt = 1.0f / 60.0f;

void BM_LevelFrameGl(benchmark::State& state) {
    engine::World world;
    std::string error;
    auto surface = engine::OffscreenSurface::create(540, 960, error);
    if (!surface) return state.SkipWithError(error.c_str());
    auto backend = engine::GlRenderBackend::create(world, std::move(surface), error);
    if (!backend) return state.SkipWithError(error.c_str());
    engine::RenderBackend& gl = world.install<engine::GlRenderBackend, engine::RenderBackend>(std::move(backend));
    world.service<engine::QualitySettings>().pinLevel(static_cast<int>(state.range(0)));
    app::WorldSetupOptions setup;
    setup.memoryStore = true;
    app::setUpWorld(world, setup);
    if (!world.loadSceneNow(kLevel, &error)) return state.SkipWithError(error.c_str());
    const bool batching = state.range(1) != 0;
    game::SetPassCallsOptimizer* optimizer = game::SetPassCallsOptimizer::instance;
    if (!optimizer || !game::LevelManager::instance) return state.SkipWithError("the level has no optimizer or manager");
    // Without batching: the optimizer goes before the first repaint, so nothing is ever shared.
    if (!batching) world.Destroy(*optimizer);
    for (int i = 0; i < 120; ++i) world.frame(kDt);  // settled: beams cast, materials shared
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    for (auto _ : state) {
        world.frame(kDt);
        gl.readPixels(pixels, w, h);
    }
    state.counters["drawCalls"] = gl.stats().drawCalls;
    state.counters["materialChanges"] = gl.stats().materialChanges;
    state.counters["renderers"] = static_cast<double>(world.service<engine::RenderScene>().renderers().size());
    state.counters["shadows"] = gl.stats().shadows;
}
BENCHMARK(BM_LevelFrameGl)->ArgNames({"tier", "batching"})->Args({0, 0})->Args({0, 1})->Args({1, 1})->Args({2, 0})->Args({2, 1})->Unit(benchmark::kMillisecond);

}  // namespace
