// Every level of the catalogue is solved by `halflight-cli solve`, at the par the catalogue gives
// it, and every solution is replayed with `halflight-cli run`: the replay must reach the end screen
// and save the level's results, exactly as a player's win does, and win again in a run whose
// random draws differ. The catalogue is dealt into shards
// that CTest runs side by side; each solution is kept for the play-through of the whole game
// (LevelPathTest.cpp). The solver's own answers: what it refuses, that par can be written back,
// that several jobs agree with one.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/levels/LevelCatalogue.h"

namespace {

using namespace leveltests;
using ::testing::HasSubstr;
using Result = testsupport::CliResult;

const nlohmann::json* component(const nlohmann::json& dump, const std::string& type) {
    for (const auto& object : dump["objects"])
        for (const auto& c : object["components"])
            if (c["type"] == type) return &c["fields"];
    return nullptr;
}

// The end screen fills its stats panel when it shows.
bool endScreenShown(const nlohmann::json& dump) {
    const nlohmann::json* endScreen = component(dump, "EndScreen");
    if (!endScreen || !(*endScreen)["statsTransform"].is_string()) return false;
    std::string stats = (*endScreen)["statsTransform"].get<std::string>().substr(1);
    stats = stats.substr(0, stats.find(':'));
    for (const auto& object : dump["objects"])
        if (object["path"].get<std::string>().rfind(stats + "/", 0) == 0 && object["activeInHierarchy"] == true) return true;
    return false;
}

class LevelShard : public ::testing::TestWithParam<int> {};

TEST_P(LevelShard, EveryLevelIsSolvedAtItsParAndItsSolutionWinsOnReplay) {
    const std::vector<CatalogueLevel> levels = shard(provedLevels(), GetParam());
    ASSERT_FALSE(catalogue().empty()) << "data/catalogue.json lists no levels";
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    const fs::path& dir = tmp.path();
    fs::create_directories(SOLUTIONS_DIR);
    const std::string bound = kSanitized ? " --max-states " + std::to_string(kSanitizedStates) : "";
    for (const CatalogueLevel& level : levels) {
        SCOPED_TRACE(level.scene);
        // A solution of an earlier run never stands in for this one.
        const fs::path kept = fs::path(SOLUTIONS_DIR) / (level.scene + ".txt");
        fs::remove(kept);
        const fs::path script = dir / (level.scene + ".txt");
        const Result solve = cli("solve " + level.scene + " --jobs 1" + bound + " --out " + script.string(), dir);
        if (kSanitized && solve.err.find("gave up after") != std::string::npos) {
            std::cout << level.scene << ": more than " << kSanitizedStates << " states; the normal build proves it\n";
            continue;
        }
        ASSERT_EQ(solve.code, 0) << solve.out << solve.err;
        const std::string text = read(script);
        // The player is shown par: a stale one promises a win that cannot be had, or hides a shorter one.
        EXPECT_THAT(text, HasSubstr(level.scene + ": solved, " + std::to_string(level.par) + " moves,"))
            << "the catalogue gives par " << level.par << " (halflight-cli solve --all --write-par)";
        // A level is a puzzle only when the player has to act.
        EXPECT_TRUE(text.find("\ntap ") != std::string::npos || text.find("\ndrag ") != std::string::npos);

        const fs::path dump = dir / (level.scene + ".json");
        const Result run = cli("run " + level.scene + " --script " + script.string() + " --dump " + dump.string(), dir);
        ASSERT_EQ(run.code, 0) << run.err;
        const nlohmann::json dumps = nlohmann::json::parse(read(dump));
        ASSERT_FALSE(dumps.empty());
        const nlohmann::json& last = dumps.back();
        const std::string n = std::to_string(level.index);
        EXPECT_TRUE(last["store"]["float"].contains("LevelTime" + n)) << last["store"].dump();
        EXPECT_TRUE(last["store"]["int"].contains("LevelCompleted" + n)) << last["store"].dump();
        EXPECT_GT(last["store"]["int"].value("Level", 0), level.index);
        EXPECT_TRUE(endScreenShown(last)) << "the end screen did not show";
        // A prism sends its two hues down its beams in an order drawn at random each time its
        // colour is set, so a level must not be won only by a lucky draw: the same moves win
        // whatever the seed (the play-through reaches each level with the draws of all the levels
        // before it).
        for (const char* seed : {"2", "3"}) {
            const fs::path other = dir / (level.scene + "-seed" + seed + ".json");
            const Result again = cli("run " + level.scene + " --seed " + seed + " --script " + script.string() + " --dump " +
                                         other.string(),
                                     dir);
            ASSERT_EQ(again.code, 0) << again.err;
            EXPECT_TRUE(nlohmann::json::parse(read(other)).back()["store"]["int"].contains("LevelCompleted" + n))
                << "the solution does not win with seed " << seed << ": the win hangs on the random order of a prism's two hues";
        }
        fs::copy_file(script, kept, fs::copy_options::overwrite_existing);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelShard, ::testing::Range(0, kShards));

TEST(Solve, RefusesALevelThatIsWonBeforeAnyMoveOrCannotBeWon) {
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    const fs::path& dir = tmp.path();
    const struct {
        const char* scene;
        const char* message;
    } cases[] = {
        {"won_at_start", "won before the player makes a move"},
        {"out_of_reach", "no sequence of moves wins the level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const Result r = cli(std::string("solve ") + c.scene + " --content " + FIXTURE_DIR, dir);
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(r.out, "");
    }
    const Result bounded = cli(std::string("solve level12 --max-states 2"), dir);
    EXPECT_EQ(bounded.code, 1);
    EXPECT_THAT(bounded.err, HasSubstr("gave up after 2 states"));
}

// The par the player is shown is the solver's: a stale or missing one fails `solve --all`, and
// `--write-par` puts the solver's back into the catalogue's own text, byte for byte as it was.
TEST(Par, AStaleOrMissingParFailsTheSolveAndWriteParPutsTheSolversBack) {
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    const fs::path& dir = tmp.path();
    const fs::path content = dir / "content";
    copyContent(content);
    const fs::path catalogue = content / "data" / "catalogue.json";
    // The first three levels are enough to show it, and quick to solve.
    std::string original = read(catalogue);
    const size_t fourth = original.find("\n    { \"SceneName\": \"level04\"");
    const size_t names = original.find("\n  ],\n  \"names\"");
    ASSERT_NE(fourth, std::string::npos);
    ASSERT_NE(names, std::string::npos);
    ASSERT_EQ(original[fourth - 1], ',');
    original = original.substr(0, fourth - 1) + original.substr(names);
    ASSERT_FALSE(nlohmann::json::parse(original, nullptr, false).is_discarded());
    { std::ofstream(catalogue, std::ios::trunc) << original; }
    std::string stale = original;
    const std::string second = "\"LevelIndex\": 2, \"par\": ";
    const size_t at = stale.find(second);
    ASSERT_NE(at, std::string::npos);
    stale.replace(at + second.size(), stale.find(',', at + second.size()) - at - second.size(), "7");
    const std::string third = ", \"par\": ";
    const size_t missing = stale.find(third, stale.find("\"LevelIndex\": 3,"));
    ASSERT_NE(missing, std::string::npos);
    stale.erase(missing, stale.find(',', missing + 1) - missing);
    ASSERT_NE(stale.find("\"LevelIndex\": 3, \"levelDifficulty\""), std::string::npos);
    { std::ofstream(catalogue, std::ios::trunc) << stale; }

    const std::string args = " --content " + content.string();
    const Result failed = cli("solve --all" + args, dir);
    EXPECT_EQ(failed.code, 1);
    EXPECT_THAT(failed.err, HasSubstr("level02: the catalogue gives par 7, the shortest win takes 3 moves"));
    EXPECT_THAT(failed.err, HasSubstr("level03: the catalogue gives par 0"));

    const Result written = cli("solve --all --write-par" + args, dir);
    ASSERT_EQ(written.code, 0) << written.err;
    EXPECT_EQ(read(catalogue), original);
    EXPECT_EQ(cli("solve --all" + args, dir).code, 0);
}

// Several jobs share out each depth of the search and merge what they find in order, so the
// answer is the one a single job gives, move for move, and so is the count of states.
TEST(Solve, SeveralJobsFindTheAnswerOneJobFinds) {
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    const fs::path& dir = tmp.path();
    const Result one = cli("solve level12 --jobs 1", dir);
    const Result four = cli("solve level12 --jobs 4", dir);
    ASSERT_EQ(one.code, 0) << one.err;
    ASSERT_EQ(four.code, 0) << four.err;
    // The first line names the time taken; the moves follow.
    EXPECT_EQ(one.out.substr(one.out.find('\n')), four.out.substr(four.out.find('\n')));
    EXPECT_THAT(four.out, HasSubstr("347 states explored"));
}

}  // namespace
