// Frame time of the render showcase: the GL ES 3 renderer offscreen next to the null backend, and
// the heap allocations a steady-state frame makes (there should be none).
// Report medians: --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/object/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderScene.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/OffscreenSurface.h"
#include "game/art/ArtLibrary.h"


namespace {

constexpr float kDt = 1.0f / 60.0f;

// Loads the showcase and checks that it is really there: a world that failed to load (or loaded
// an empty scene) would make the null backend look free.
bool loadShowcase(engine::World& world, benchmark::State& state) {
    std::string error;
    if (!game::ArtLibrary::registerArt(world, HALFLIGHT_CONTENT_DIR, error)) {
        state.SkipWithError(("art: " + error).c_str());
        return false;
    }
    world.setSceneSource(std::make_unique<engine::ContentSceneSource>(std::make_shared<engine::ContentLibrary>()));
    if (!world.loadSceneNow("render_showcase", &error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    for (int i = 0; i < 120; ++i) world.frame(kDt);  // warm: particles alive, buffers grown
    const auto& scene = world.service<engine::RenderScene>();
    if (scene.renderers().size() < 8 || scene.cameras().empty() || scene.lights().empty()) {
        state.SkipWithError("render_showcase did not load its renderers, camera and light");
        return false;
    }
    state.counters["renderers"] = static_cast<double>(scene.renderers().size());
    int particles = 0;
    for (const engine::Renderer* r : scene.renderers())
        if (const auto* ps = dynamic_cast<const engine::ParticleSystem*>(r)) particles += ps->particleCount();
    state.counters["particles"] = particles;
    return true;
}

// Times `frame` and reports the allocations per frame of the timed loop.
template <class Frame>
void timeFrames(benchmark::State& state, Frame&& frame) {
    const long before = benchsupport::allocationCount();
    long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(benchsupport::allocationCount() - before) / static_cast<double>(frames);
}

void BM_FrameNullBackend(benchmark::State& state) {
    engine::World world;
    world.install<engine::NullRenderBackend, engine::RenderBackend>(std::make_unique<engine::NullRenderBackend>(world));
    if (!loadShowcase(world, state)) return;
    timeFrames(state, [&] { world.frame(kDt); });
}
BENCHMARK(BM_FrameNullBackend)->Unit(benchmark::kMicrosecond);

// Argument: the quality level (0 without bloom, 2 with it).
void BM_FrameGlOffscreen(benchmark::State& state) {
    engine::World world;
    std::string error;
    auto surface = engine::OffscreenSurface::create(540, 960, error);
    if (!surface) return state.SkipWithError(error.c_str());
    auto backend = engine::GlRenderBackend::create(world, std::move(surface), error);
    if (!backend) return state.SkipWithError(error.c_str());
    engine::RenderBackend& gl = world.install<engine::GlRenderBackend, engine::RenderBackend>(std::move(backend));
    world.service<engine::QualitySettings>().setLevel(static_cast<int>(state.range(0)));
    if (!loadShowcase(world, state)) return;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    gl.readPixels(pixels, w, h);
    timeFrames(state, [&] {
        world.frame(kDt);
        // Reading the frame back waits for the GPU to finish it, so the time is the whole cost.
        gl.readPixels(pixels, w, h);
    });
    state.counters["drawCalls"] = gl.stats().drawCalls;
}
BENCHMARK(BM_FrameGlOffscreen)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
