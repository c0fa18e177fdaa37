// Two copies of the game on one settings file, as real processes: neither loses the other's
// progress, and the file is whole whenever anyone reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/store/Store.h"
#include "game/progression/SavedProgressMerge.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<engine::Store> openShared(engine::World& world, const std::string& path) {
    auto store = engine::Store::openFile(world, path);
    if (store) store->setMergeRules(game::savedProgressMergeRules());
    return store;
}

// A copy of the game as a child process: `work` runs once `go` has a byte; exits 0 when every
// save worked.
template <typename Work>
pid_t copyOfTheGame(const std::string& path, int ready, int go, Work work) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    engine::Log::setSink([](engine::LogLevel, std::string_view) {});
    engine::World world;
    auto store = openShared(world, path);
    const char byte = 1;
    char got = 0;
    if (!store || ::write(ready, &byte, 1) != 1 || ::read(go, &got, 1) != 1) ::_exit(2);
    ::_exit(work(*store) ? 0 : 1);
}

class SavedProgressSharing : public ::testing::Test {
protected:
    void SetUp() override {
        // Every save is flushed to disk; in memory-backed /dev/shm that costs nothing.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        dir = base / ("halflight-sharing-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "store.json").string();
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
    }
    void TearDown() override {
        for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
        fs::remove_all(dir);
    }
    // Both copies have read the file before either writes: each holds a view the other's save
    // makes stale.
    void startBoth() {
        char byte = 0;
        for (int i = 0; i < 2; ++i) ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ASSERT_EQ(::write(go[1], "gg", 2), 2);
    }
    static int exitCode(pid_t child) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
    std::string path;
    int ready[2] = {-1, -1}, go[2] = {-1, -1};
};

// What the level manager writes on a win of level n.
bool win(engine::Store& store, int n) {
    const std::string number = std::to_string(n);
    store.setFloat("LevelTime" + number, 30.0f + n);
    store.setFloat("MaxLevelTime" + number, 30.0f + n);
    store.setInt("LevelCompleted" + number, store.getInt("Level"));
    if (store.getInt("Level") < n + 1) store.setInt("Level", n + 1);
    return store.save();
}

TEST_F(SavedProgressSharing, TwoProcessesWinningDifferentLevelsKeepBothWinsEveryRound) {
    int keptBoth = 0;
    constexpr int kRounds = 100;
    for (int round = 0; round < kRounds; ++round) {
        {
            engine::World world;
            auto fresh = openShared(world, path);
            fresh->deleteAll();
            fresh->setInt("Level", 5);
            ASSERT_TRUE(fresh->save());
        }
        const pid_t five = copyOfTheGame(path, ready[1], go[0], [](engine::Store& s) { return win(s, 5); });
        const pid_t six = copyOfTheGame(path, ready[1], go[0], [](engine::Store& s) { return win(s, 6); });
        startBoth();
        EXPECT_EQ(exitCode(five), 0);
        EXPECT_EQ(exitCode(six), 0);
        engine::World world;
        auto after = openShared(world, path);
        const bool both = after->getInt("LevelCompleted5") == 5 && after->getInt("LevelCompleted6") == 5 &&
                          after->hasKey("LevelTime5") && after->hasKey("LevelTime6") && after->getInt("Level") == 7;
        keptBoth += both ? 1 : 0;
    }
    EXPECT_EQ(keptBoth, kRounds);
}

TEST_F(SavedProgressSharing, AReaderPollingDuringTwoProcessesSavesNeverSeesAnUnparsableFile) {
    {
        engine::World world;
        auto fresh = openShared(world, path);
        fresh->setInt("Attempts5", 0);
        ASSERT_TRUE(fresh->save());
    }
    constexpr int kSaves = 150;
    // Every start of a level counts one attempt; two copies counting at once keep every count.
    auto count = [](engine::Store& store) {
        for (int i = 0; i < kSaves; ++i) {
            store.setInt("Attempts5", store.getInt("Attempts5") + 1);
            store.setString("Filler", std::string(4096 + i, 'f'));  // saves long enough to overlap
            if (!store.save()) return false;
        }
        return true;
    };
    const pid_t first = copyOfTheGame(path, ready[1], go[0], count);
    const pid_t second = copyOfTheGame(path, ready[1], go[0], count);
    startBoth();
    int reads = 0, unparsable = 0, running = 2;
    while (running > 0) {
        std::string text;
        const engine::FileReadResult read = engine::readRegularFile(path, engine::Store::kMaxFileBytes, text);
        EXPECT_TRUE(read.ok()) << read.problem;
        ++reads;
        if (!nlohmann::json::accept(text)) ++unparsable;
        running = 0;
        for (pid_t child : {first, second}) running += ::waitpid(child, nullptr, WNOHANG) == 0 ? 1 : 0;
    }
    // Both have ended; their exit codes were taken by the poll above, so the saves' success shows
    // in the count they left.
    EXPECT_EQ(unparsable, 0) << "of " << reads << " reads";
    engine::World world;
    EXPECT_EQ(openShared(world, path)->getInt("Attempts5"), 2 * kSaves);
    EXPECT_GT(reads, 1);
}

// Two windows each sharing a level from the editor keep both in My levels, each window's own first.
TEST_F(SavedProgressSharing, LevelsSharedInTwoWindowsBothStay) {
    engine::World world;
    {
        auto fresh = openShared(world, path);
        fresh->setString("MyLevels", "old");
        ASSERT_TRUE(fresh->save());
    }
    auto first = openShared(world, path);
    auto second = openShared(world, path);
    first->setString("MyLevels", "made-in-first\nold");
    ASSERT_TRUE(first->save());
    second->setString("MyLevels", "made-in-second\nold");
    ASSERT_TRUE(second->save());
    EXPECT_EQ(openShared(world, path)->getString("MyLevels"), "made-in-second\nold\nmade-in-first");
}

}  // namespace
