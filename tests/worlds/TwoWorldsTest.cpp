// Two levels in two worlds at once give each the dump it gives alone: no game state leaks from
// one world into the other, whether the worlds run on two threads or take turns on one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "app/boot/WorldSetup.h"
#include "engine/content/StateDump.h"
#include "engine/object/World.h"
#include "tests/support/TestWorld.h"

namespace {

// Enough for the first recalculation of every level to finish and the level check to run.
constexpr int kLevelRunFrames = 90;

struct LevelRun {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    std::string error;

    explicit LevelRun(const std::string& scene) {
        app::WorldSetupOptions options;
        options.memoryStore = true;
        options.seed = 7;
        app::setUpWorld(*world, options);
        app::finishWorldSetup(*world);
        world->loadSceneNow(scene, &error);
    }
    void step() { world->frame(testsupport::TestWorld::kFrame); }
    std::string hash() { return engine::StateDump::capture(*world)["hash"]; }
};

std::string alone(const std::string& scene) {
    LevelRun run(scene);
    EXPECT_EQ(run.error, "") << scene;
    for (int i = 0; i < kLevelRunFrames; ++i) run.step();
    return run.hash();
}

const char* const kFirst = "level06";
const char* const kSecond = "level11";

TEST(TwoWorlds, TwoLevelsOnTwoThreadsMatchTheirRunsAlone) {
    const std::string first = alone(kFirst);
    const std::string second = alone(kSecond);
    ASSERT_NE(first, second);

    std::string firstTogether, secondTogether;
    std::thread a([&] { firstTogether = alone(kFirst); });
    std::thread b([&] { secondTogether = alone(kSecond); });
    a.join();
    b.join();
    EXPECT_EQ(firstTogether, first);
    EXPECT_EQ(secondTogether, second);
}

TEST(TwoWorlds, TwoLevelsTakingTurnsOnOneThreadMatchTheirRunsAlone) {
    const std::string first = alone(kFirst);
    const std::string second = alone(kSecond);
    LevelRun a(kFirst);
    LevelRun b(kSecond);
    for (int i = 0; i < kLevelRunFrames; ++i) {
        a.step();
        b.step();
    }
    EXPECT_EQ(a.hash(), first);
    EXPECT_EQ(b.hash(), second);
}

}  // namespace
