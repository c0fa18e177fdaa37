// What a level costs per frame once it is running: the whole frame (with colour symbols off and
// on: the difference is what following the setting costs), the level manager's win test alone,
// and the frame with the level manager and the live mission displays switched off (the
// difference is their share).
#include <benchmark/benchmark.h>

#include "app/boot/WorldSetup.h"
#include "engine/object/World.h"
#include "game/colour/ColorSymbol.h"
#include "game/play/missions/ColorsVizualizer.h"
#include "game/play/LevelManager.h"
#include "game/play/missions/TimerVizualizer.h"

namespace {

constexpr const char* kLevel = "level12";  // the largest board

bool loadLevel(engine::World& world) {
    app::WorldSetupOptions setup;
    setup.memoryStore = true;
    app::setUpWorld(world, setup);
    if (!world.loadSceneNow(kLevel)) return false;
    for (int i = 0; i < 30; ++i) world.frame(1.0f / 60.0f);  // the first recalculation has settled
    return game::LevelManager::instance != nullptr;
}

// Argument: 1 with colour symbols shown.
void BM_LevelFrame(benchmark::State& state) {
    engine::World world;
    if (!loadLevel(world)) return state.SkipWithError("the level did not load");
    game::ColorSymbol::setShown(world, state.range(0) == 1);
    for (int i = 0; i < 5; ++i) world.frame(1.0f / 60.0f);
    for (auto _ : state) world.frame(1.0f / 60.0f);
}
BENCHMARK(BM_LevelFrame)->ArgName("symbols")->Arg(0)->Arg(1);

void BM_LevelFrameWithoutManagerAndDisplays(benchmark::State& state) {
    engine::World world;
    if (!loadLevel(world)) return state.SkipWithError("the level did not load");
    game::LevelManager::instance->gameObject().SetActive(false);
    for (auto* timer : world.findObjectsOfType<game::TimerVizualizer>()) timer->gameObject().SetActive(false);
    for (auto* colours : world.findObjectsOfType<game::ColorsVizualizer>()) colours->gameObject().SetActive(false);
    for (auto _ : state) world.frame(1.0f / 60.0f);
}
BENCHMARK(BM_LevelFrameWithoutManagerAndDisplays);

void BM_CheckWinConditions(benchmark::State& state) {
    engine::World world;
    if (!loadLevel(world)) return state.SkipWithError("the level did not load");
    for (auto _ : state) benchmark::DoNotOptimize(game::LevelManager::instance->CheckWinConditions());
}
BENCHMARK(BM_CheckWinConditions);

}  // namespace
