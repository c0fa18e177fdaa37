// Frame time of the render showcase: the GL ES 3 renderer offscreen next to the null backend.
// Report medians: --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/object/World.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/OffscreenSurface.h"
#include "game/art/ArtLibrary.h"

namespace {

bool loadShowcase(engine::World& world, benchmark::State& state) {
    std::string error;
    game::ArtLibrary::registerArt(world, HALFLIGHT_CONTENT_DIR, error);
    world.setSceneSource(std::make_unique<engine::ContentSceneSource>(std::make_shared<engine::ContentLibrary>()));
    if (!world.loadSceneNow("render_showcase", &error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    for (int i = 0; i < 60; ++i) world.frame(1.0f / 60.0f);  // warm: particles alive, buffers grown
    return true;
}

void BM_FrameNullBackend(benchmark::State& state) {
    engine::World world;
    world.install<engine::NullRenderBackend, engine::RenderBackend>(std::make_unique<engine::NullRenderBackend>(world));
    if (!loadShowcase(world, state)) return;
    for (auto _ : state) world.frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameNullBackend)->Unit(benchmark::kMicrosecond);

void BM_FrameGlOffscreen(benchmark::State& state) {
    engine::World world;
    std::string error;
    auto surface = engine::OffscreenSurface::create(540, 960, error);
    if (!surface) return state.SkipWithError(error.c_str());
    auto backend = engine::GlRenderBackend::create(world, std::move(surface), error);
    if (!backend) return state.SkipWithError(error.c_str());
    world.install<engine::GlRenderBackend, engine::RenderBackend>(std::move(backend));
    if (!loadShowcase(world, state)) return;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    for (auto _ : state) {
        world.frame(1.0f / 60.0f);
        // Reading the frame back waits for the GPU to finish it, so the time is the whole cost.
        world.findService<engine::RenderBackend>()->readPixels(pixels, w, h);
    }
}
BENCHMARK(BM_FrameGlOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
