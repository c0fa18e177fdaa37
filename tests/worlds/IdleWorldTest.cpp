// A window with nothing to do sleeps: the world says when it next has something to do, and a
// shell that steps only then (as the desktop and web shells do) steps an idle map almost never
// and an idle level only for its timed checks, while the level clock keeps true time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/boot/WorldSetup.h"
#include "engine/object/World.h"
#include "engine/ui/Image.h"
#include "game/play/LevelManager.h"
#include "game/play/missions/TimerVizualizer.h"
#include "tests/support/TestWorld.h"

namespace idle_world_test {

constexpr float kFrame = testsupport::TestWorld::kFrame;

// Plays the shells' loop on a simulated clock: a frame when one is due now, otherwise a sleep
// until the next due timer (in steps no longer than the world's largest), or until `until`.
struct SleepingShell {
    engine::World& world;
    double clock = 0.0;
    int stepped = 0;

    template <class EachFrame>
    void runUntil(double until, EachFrame eachFrame) {
        float dt = kFrame;
        while (clock < until) {
            const double due = world.secondsUntilDue();
            if (due > 0.0) {
                if (!std::isfinite(due)) {
                    clock = until;  // nothing pending: the world's clocks stand still
                    return;
                }
                // As the shells do, a little past the due time (they sleep in whole milliseconds).
                const double sleep = std::max(std::min(due + 0.001, static_cast<double>(world.time().maximumDeltaTime)), static_cast<double>(kFrame));
                clock += sleep;
                dt = static_cast<float>(sleep);
            } else {
                clock += kFrame;
                dt = kFrame;
            }
            world.frame(dt);
            ++stepped;
            eachFrame();
        }
    }
};

struct Game {
    engine::World world;
    explicit Game(const std::string& scene) {
        app::WorldSetupOptions options;
        options.memoryStore = true;
        app::setUpWorld(world, options);
        std::string error;
        EXPECT_TRUE(world.loadSceneNow(scene, &error)) << error;
    }
};

TEST(IdleWorld, AnIdleMapStepsAlmostNeverOnceItHasSettled) {
    Game game("MainMenu");
    SleepingShell shell{game.world};
    shell.runUntil(5.0, [] {});  // the map's opening transitions and first scroll
    const int settled = shell.stepped;
    shell.runUntil(15.0, [] {});
    EXPECT_LE(shell.stepped - settled, 10) << "frames stepped in ten idle seconds on the map";
}

TEST(IdleWorld, AnIdleLevelStepsForItsChecksAndItsClockMovesOnceASecond) {
    Game game("level01");
    SleepingShell shell{game.world};
    shell.runUntil(3.0, [] {});  // the level's start: camera, first recalculation, beams fading in
    game::TimerVizualizer* timer = game.world.findObjectOfType<game::TimerVizualizer>();
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(timer->ClockImg.get(), nullptr);
    const game::LevelManager* level = game.world.findObjectOfType<game::LevelManager>();
    ASSERT_NE(level, nullptr);

    const int before = shell.stepped;
    const float clockBefore = level->elapsedTimeValue;
    int changes = 0;
    float face = timer->ClockImg->fillAmount;
    shell.runUntil(11.0, [&] {
        if (timer->ClockImg->fillAmount != face) ++changes;
        face = timer->ClockImg->fillAmount;
    });
    const int stepped = shell.stepped - before;
    // The level's timed checks (the level check every 0.1 s, the blobs, the pause screen's
    // counter, the pool) wake it some twenty times a second: a third of sixty at most.
    EXPECT_LE(stepped, 8 * 60 / 3) << "frames stepped in eight idle seconds of a level";
    EXPECT_NEAR(level->elapsedTimeValue - clockBefore, 8.0f, 0.25f) << "the level clock keeps true time while the window sleeps";
    EXPECT_GE(changes, 7);
    EXPECT_LE(changes, 9) << "the clock face changes once a second";
}

}  // namespace idle_world_test
