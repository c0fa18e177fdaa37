// The cost of one frame of the world's loop, next to the floor of the same number of virtual
// calls, and the heap allocations a steady-state frame makes (there should be none). Also what
// game code pays for reaching state through its world: a per-world manager pointer, and a `Ref`
// resolved through the live-object table that worlds on several threads share.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/object/Ref.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/SpriteRenderer.h"

namespace frame_bench {

constexpr int kCount = 1000;

class Ticker : public engine::Component {
    HL_OBJECT(Ticker)
public:
    int ticks = 0;
    void onUpdate() override { ++ticks; }
};
HL_REGISTER_OBJECT(Ticker, engine::Component) {}

class Sleeper : public engine::Component {
    HL_OBJECT(Sleeper)
public:
    engine::Routine sleep() {
        for (;;) co_await engine::Seconds{1000.0f};
    }
    void onStart() override { StartRoutine(sleep()); }
};
HL_REGISTER_OBJECT(Sleeper, engine::Component) {}

struct Plain {
    virtual ~Plain() = default;
    virtual void tick() = 0;
};
struct PlainTicker final : Plain {
    int ticks = 0;
    void tick() override { ++ticks; }
};

void buildWorld(engine::World& world) {
    for (int i = 0; i < kCount; ++i) world.createGameObject("ticker").AddComponent<Ticker>();
    for (int i = 0; i < kCount; ++i) world.createGameObject("sleeper").AddComponent<Sleeper>();
    for (int i = 0; i < 3; ++i) world.frame(1.0f / 60.0f);  // start everything, warm the lists
}

void BM_WorldFrame(benchmark::State& state) {
    engine::World world;
    buildWorld(world);
    const long before = benchsupport::allocationCount();
    long frames = 0;
    for (auto _ : state) {
        world.frame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(benchsupport::allocationCount() - before) / static_cast<double>(frames);
    state.counters["routines"] = static_cast<double>(world.routineCount());
}
BENCHMARK(BM_WorldFrame);

void BM_VirtualCallFloor(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> objects;
    for (int i = 0; i < kCount; ++i) objects.push_back(std::make_unique<PlainTicker>());
    for (auto _ : state) {
        for (auto& o : objects) o->tick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VirtualCallFloor);

engine::PerWorld<Ticker*> tickerInstance;

// kCount reads of a per-world manager pointer, inside the world's scope (as during a frame) or
// with no scope open (a tool calling game code directly).
void BM_PerWorldRead(benchmark::State& state) {
    engine::World world;
    Ticker& ticker = world.createGameObject("ticker").AddComponent<Ticker>();
    std::optional<engine::WorldScope> scope;
    if (state.range(0)) scope.emplace(world);
    tickerInstance = &ticker;
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(tickerInstance->ticks);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PerWorldRead)->Arg(1)->Arg(0);

// kCount resolutions of a live reference.
void BM_RefResolve(benchmark::State& state) {
    engine::World world;
    engine::Ref<Ticker> ref(&world.createGameObject("ticker").AddComponent<Ticker>());
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(ref.get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RefResolve);

// Setting up a scene of N objects, each with a sprite, the way content loading does: every object
// made detached, then placed; then all of them switched off and on (the render list). The time
// per object should not grow with N.
void BM_PlaceObjects(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        engine::World world;
        std::vector<engine::GameObject*> objects;
        objects.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            engine::GameObject& o = world.createDetached("object");
            o.AddComponent<engine::SpriteRenderer>();
            objects.push_back(&o);
        }
        for (engine::GameObject* o : objects) world.attach(*o);
        for (engine::GameObject* o : objects) o->SetActive(false);
        for (engine::GameObject* o : objects) o->SetActive(true);
        state.PauseTiming();
        objects.clear();
        state.ResumeTiming();
    }
    state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlaceObjects)->Arg(10000)->Arg(80000)->Arg(160000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace frame_bench
