// A window with nothing to do sleeps: the world says when it next has something to do, and a
// shell that steps only then (as the desktop and web shells do) steps an idle map almost never
// and an idle level only for its timed checks, while the level clock keeps true time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/boot/WorldSetup.h"
#include "engine/object/PerWorld.h"
#include "engine/object/World.h"
#include "engine/store/Store.h"
#include "game/beams/LasersManager.h"
#include "game/board/Board.h"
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
    // The level's checks are polls: only the clock wakes it, at each whole second (a sleep of a
    // second is stepped in thirds, the world's largest step), and the clock face reads the new
    // second in the three frames after: six a second, where the checks alone took twenty.
    EXPECT_LE(stepped, 8 * 7) << "frames stepped in eight idle seconds of a level";
    EXPECT_NEAR(level->elapsedTimeValue - clockBefore, 8.0f, 0.25f) << "the level clock keeps true time while the window sleeps";
    EXPECT_GE(changes, 7);
    EXPECT_LE(changes, 9) << "the clock face changes once a second";
}

// The level's checks do not wake a sleeping window, but a move still gets its verdict as soon
// as where every frame steps: the recalculation asks for frames until a check has judged it. On
// an idle level 1, the winning move (found by trying each) is confirmed within one check's
// interval and its confirming frame of the recalculation that it starts.
TEST(IdleWorld, AMoveOnASleepingLevelIsJudgedAsSoonAsOnOneThatStepsEveryFrame) {
    struct Played {
        double recalculated = -1.0;  // game time the move's recalculation completed
        double won = -1.0;           // game time the win was confirmed (progress saved)
    };
    auto play = [](size_t moveIndex, bool sleeping, size_t* moveCount) {
        Game game("level01");
        SleepingShell shell{game.world};
        auto everyFrame = [&](double until) {
            while (shell.clock < until) {
                shell.clock += kFrame;
                game.world.frame(kFrame);
            }
        };
        if (sleeping) shell.runUntil(4.0, [] {});
        else everyFrame(4.0);
        const engine::WorldScope scope(game.world);
        game::Board board(game.world);
        const std::vector<game::BoardMove> moves = board.moves();
        if (moveCount) *moveCount = moves.size();
        Played played;
        if (moveIndex >= moves.size() || !board.apply(moves[moveIndex])) return played;
        const int recalculations = game::LasersManager::instance ? game::LasersManager::instance->completedRecalculations() : 0;
        const int progress = game.world.service<engine::Store>().getInt("Level", 0);
        auto watch = [&] {
            const double now = game.world.time().time;
            if (played.recalculated < 0 && game::LasersManager::instance &&
                game::LasersManager::instance->completedRecalculations() > recalculations)
                played.recalculated = now;
            if (played.won < 0 && game.world.service<engine::Store>().getInt("Level", 0) > progress) played.won = now;
        };
        if (sleeping) {
            shell.runUntil(shell.clock + 3.0, watch);
        } else {
            for (int frame = 0; frame < 180; ++frame) {
                game.world.frame(kFrame);
                watch();
            }
        }
        return played;
    };
    size_t moves = 0;
    play(0, false, &moves);
    ASSERT_GT(moves, 0u);
    size_t winning = moves;
    for (size_t m = 0; m < moves && winning == moves; ++m)
        if (play(m, false, nullptr).won >= 0) winning = m;
    ASSERT_LT(winning, moves) << "no single move wins level 1";
    const double allowed = static_cast<double>(game::LevelManager::kCheckSeconds) + 3.0 * kFrame;
    for (const bool sleeping : {false, true}) {
        const Played played = play(winning, sleeping, nullptr);
        ASSERT_GE(played.recalculated, 0.0) << (sleeping ? "sleeping" : "every frame");
        ASSERT_GE(played.won, 0.0) << (sleeping ? "sleeping" : "every frame");
        EXPECT_LE(played.won - played.recalculated, allowed) << (sleeping ? "sleeping" : "every frame");
    }
}

}  // namespace idle_world_test
