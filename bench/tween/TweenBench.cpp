// Tween cost per frame, and heap allocations per frame once the pool is warm (reported as the
// counter "allocs/frame", which should read 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "bench/support/AllocationCounter.h"
#include "engine/object/World.h"
#include "engine/tween/TweenManager.h"

namespace {

// Many objects moving while segment widths fade.
void BM_TweenFrame(benchmark::State& state) {
    engine::World world;
    auto& tweens = world.service<engine::TweenManager>();
    const int count = static_cast<int>(state.range(0));
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < count; ++i) objects.push_back(&world.createGameObject("o"));
    float sink = 0.0f;
    // Each tween starts its successor from its completion, as beams are faded in again after
    // every recalculation.
    std::function<void(int)> restart = [&](int i) {
        tweens.moveLocal(*objects[i], {static_cast<float>(i % 7), 1.0f, 0.0f}, 0.1f + 0.01f * (i % 5))
            .setEase(engine::Ease::InOutBack)
            .setOnComplete([&restart, i] { restart(i); });
        tweens.value(*objects[i], 0.0f, 1.0f, 0.3f, [&sink](float v) { sink += v; });
    };
    for (int i = 0; i < count; ++i) restart(i);
    for (int warm = 0; warm < 120; ++warm) world.frame(1.0f / 60.0f);
    long frames = 0;
    const long before = benchsupport::allocationCount();
    for (auto _ : state) {
        world.frame(1.0f / 60.0f);
        ++frames;
    }
    benchmark::DoNotOptimize(sink);
    state.counters["allocs/frame"] = frames ? static_cast<double>(benchsupport::allocationCount() - before) / frames : 0.0;
    state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_TweenFrame)->Arg(50)->Arg(400);

}  // namespace
