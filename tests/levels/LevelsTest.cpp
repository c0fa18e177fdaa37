// Every level of the catalogue is solved by `halflight-cli solve --all`, and every solution is
// replayed with `halflight-cli run`: the replay must reach the end screen and save the level's
// results, exactly as a player's win does. Then the solutions are played one after another
// from a fresh store, through the map, to the end of the catalogue. Every level's hint, followed
// from the start, wins it; and writing a hint into a level file leaves the rest of the file as it
// was.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using Result = testsupport::CliResult;

std::string read(const fs::path& p) { return testsupport::readFile(p); }

// The tool with `args`; its streams are caught in `dir`.
Result cli(const std::string& args, const fs::path& dir) { return testsupport::runCli(CLI_PATH, args, dir); }

struct CatalogueLevel {
    int index = 0;
    std::string scene;
    int par = 0;
};

std::vector<CatalogueLevel> catalogue() {
    std::vector<CatalogueLevel> levels;
    const nlohmann::json data = nlohmann::json::parse(read(fs::path(CONTENT_DIR) / "data" / "catalogue.json"), nullptr, false);
    if (data.is_discarded() || !data.contains("levels")) return levels;
    for (const auto& entry : data["levels"]) levels.push_back({entry.value("LevelIndex", 0), entry.value("SceneName", ""), entry.value("par", 0)});
    return levels;
}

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

#ifdef HALFLIGHT_SANITIZED_BUILD
// Under the sanitizers a search runs some fifty times slower, and the deepest levels would take
// most of an hour on two cores. The sanitized run proves and replays the levels of up to seven
// moves, which between them use every element and control; the normal build does the whole
// catalogue.
constexpr int kLongestLevelSolved = 7;
#else
constexpr int kLongestLevelSolved = std::numeric_limits<int>::max();
#endif

TEST(Levels, EveryCatalogueLevelIsSolvedAndItsSolutionWinsOnReplay) {
    std::vector<CatalogueLevel> levels = catalogue();
    ASSERT_FALSE(levels.empty()) << "data/catalogue.json lists no levels";
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    const fs::path& dir = tmp.path();
    fs::create_directories(dir / "scripts");

    Result solve;
    if (kLongestLevelSolved == std::numeric_limits<int>::max()) {
        solve = cli("solve --all --scripts " + (dir / "scripts").string(), dir);
        EXPECT_EQ(solve.code, 0) << solve.out << solve.err;
    } else {
        std::erase_if(levels, [](const CatalogueLevel& level) { return level.par > kLongestLevelSolved; });
        ASSERT_FALSE(levels.empty());
        for (const CatalogueLevel& level : levels) {
            solve = cli("solve " + level.scene + " --out " + (dir / "scripts" / (level.scene + ".txt")).string(), dir);
            EXPECT_EQ(solve.code, 0) << level.scene << "\n" << solve.out << solve.err;
        }
    }

    for (const CatalogueLevel& level : levels) {
        SCOPED_TRACE(level.scene);
        const fs::path script = dir / "scripts" / (level.scene + ".txt");
        ASSERT_TRUE(fs::exists(script)) << "no solution:\n" << solve.err;
        const std::string text = read(script);
        EXPECT_THAT(text, HasSubstr(level.scene + ": solved"));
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
        // whatever the seed (the play-through below reaches each level with the draws of all
        // the levels before it).
        for (const char* seed : {"2", "3"}) {
            const Result again = cli("run " + level.scene + " --seed " + seed + " --script " + script.string() + " --dump " +
                                         dump.string(),
                                     dir);
            ASSERT_EQ(again.code, 0) << again.err;
            EXPECT_TRUE(nlohmann::json::parse(read(dump)).back()["store"]["int"].contains("LevelCompleted" + n))
                << "the solution does not win with seed " << seed
                << ": the win hangs on the random order of a prism's two hues";
        }
    }

    // The play-through below needs every level's solution; the sanitized run has the shorter ones.
    if (kLongestLevelSolved != std::numeric_limits<int>::max()) return;

    // Secret levels stand off the path: "Next level" never leads to them.
    std::vector<CatalogueLevel> path;
    for (const CatalogueLevel& level : levels)
        if (level.index >= 1) path.push_back(level);
    ASSERT_FALSE(path.empty());

    // The whole game from a fresh store, as a player goes through it: the first start shows the
    // title, whose Play opens level 1, its win leads to the map, the map scrolls and replays level 1 without moving
    // progress back, the play button and "Next level" go on to the last level, and "Next level"
    // there shows the no-more-levels screen, whose button leads back to the map.
    auto solution = [&](const CatalogueLevel& level) {
        std::string text = read(dir / "scripts" / (level.scene + ".txt"));
        return text;
    };
    const std::string menu = "tap-ui LevelShell/Interface/EndScreen/Overlay/MenuButton\nframes 30\n";
    std::string play = "frames 10\ntap-ui Interface/Title/Play\nframes 10\n" + solution(path.front()) + menu + "dump map\n" +
                       "drag-screen 0.5 0.6 0.5 0.4 10\nframes 90\ntap-object Map/Stamps/Stamp" +
                       std::to_string(path.front().index) + "\nframes 30\ndump replay\n" + solution(path.front()) + menu +
                       "dump replayed\ntap-ui Interface/PlayPanel/Play\nframes 30\n";
    for (size_t i = 1; i < path.size(); ++i)
        play += solution(path[i]) + "tap-ui LevelShell/Interface/EndScreen/Overlay/NextButton\nframes 30\n";
    play += "dump end\ntap-ui LevelShell/Interface/NoMoreLevels/Panel/ToMap\nframes 30\ndump back\n";
    std::ofstream(dir / "play.txt") << play;
    const Result run = cli("run MainMenu --store " + (dir / "store").string() + " --script " + (dir / "play.txt").string() +
                               " --dump " + (dir / "play.json").string(),
                           dir);
    ASSERT_EQ(run.code, 0) << run.err;
    const nlohmann::json dumps = nlohmann::json::parse(read(dir / "play.json"));
    std::map<std::string, const nlohmann::json*> at;
    for (const auto& d : dumps) at[d.value("label", "")] = &d;
    for (const char* label : {"map", "replay", "replayed", "end", "back"}) ASSERT_TRUE(at.count(label)) << label;
    const std::string first = path.front().scene;
    EXPECT_EQ((*at["map"])["scene"], "MainMenu");
    EXPECT_EQ((*at["replay"])["scene"], first) << "tapping the first stamp replays it";
    EXPECT_EQ((*at["replayed"])["store"]["int"]["Level"], path.front().index + 1) << "a replay keeps progress where it was";
    EXPECT_EQ((*at["end"])["store"]["int"]["Level"], path.back().index + 1);
    bool noMoreLevels = false;
    for (const auto& object : (*at["end"])["objects"])
        if (object["path"] == "LevelShell/Interface/NoMoreLevels/Panel") noMoreLevels = object["activeInHierarchy"] == true;
    EXPECT_TRUE(noMoreLevels) << "\"Next level\" after the last level shows the no-more-levels screen";
    EXPECT_EQ((*at["back"])["scene"], "MainMenu");
    // Back on the map after the last win, the view opens on the level just played, near the top
    // of its range (the end stamp a row above).
    // The handle moves in the stamps' own heights, counted from the first stamp.
    float lastStamp = -1.0f, firstStamp = 0.0f;
    for (const auto& object : (*at["back"])["objects"]) {
        if (object["path"] == "Map/Stamps/Stamp" + std::to_string(path.back().index)) lastStamp = object["position"][1].get<float>();
        if (object["path"] == "Map/Stamps/Stamp" + std::to_string(path.front().index)) firstStamp = object["position"][1].get<float>();
    }
    for (const auto& object : (*at["back"])["objects"]) {
        if (object["path"] != "ScrollSpace/Handle") continue;
        const float top = object["components"][0]["fields"]["rightLimit"].get<float>();
        EXPECT_NEAR(object["position"][1].get<float>(), lastStamp - firstStamp, 0.05f);
        EXPECT_GT(top, 285.0f * (path.back().index - 3));
    }
}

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

void copyContent(const fs::path& to) {
    fs::remove_all(to);
    fs::copy(CONTENT_DIR, to, fs::copy_options::recursive);
}

TEST(Hints, FollowingEveryCatalogueLevelsHintWinsItAndLeavesItsNoHintMissionOpen) {
    const std::vector<CatalogueLevel> levels = catalogue();
    ASSERT_FALSE(levels.empty());
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    const fs::path& dir = tmp.path();
    // The check opens the hint through the pause screen, follows each step with the player's own
    // taps and drags, and fails a win that leaves the no-hint mission completed.
    const Result check = cli("solve --all --check-hints", dir);
    EXPECT_EQ(check.code, 0) << check.err;
    for (const CatalogueLevel& level : levels) EXPECT_THAT(check.err, HasSubstr(level.scene + ": following the hint wins"));
}

TEST(Hints, AWrittenHintTouchesNothingElseInTheLevelFileAndAStaleOneFailsTheCheck) {
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    const fs::path& dir = tmp.path();
    const fs::path content = dir / "content";
    copyContent(content);
    const fs::path level = content / "scenes" / "hand_written.json";
    fs::copy_file(fs::path(FIXTURE_DIR) / "hinted" / "hand_written.json", level);
    const std::string original = read(level);
    const std::string args = " --content " + content.string();

    const Result unhinted = cli("solve hand_written --check-hints" + args, dir);
    EXPECT_EQ(unhinted.code, 1);
    EXPECT_THAT(unhinted.err, HasSubstr("the level has no hint"));

    const Result write = cli("solve hand_written --hints --write" + args, dir);
    ASSERT_EQ(write.code, 0) << write.err;
    const std::string written = read(level);
    // One object goes in just before the level manager's (which reads the hint when it starts).
    const size_t at = original.find("{ \"name\": \"LevelManager\"");
    ASSERT_NE(at, std::string::npos);
    ASSERT_GT(written.size(), original.size());
    EXPECT_EQ(written.substr(0, at), original.substr(0, at));
    EXPECT_EQ(written.substr(written.size() - (original.size() - at)), original.substr(at));
    const nlohmann::json scene = nlohmann::json::parse(written);
    const nlohmann::json& hints = scene["objects"][5];
    ASSERT_EQ(hints["name"], "Hints");
    EXPECT_EQ(hints["components"][0]["Levels"][0]["levelIndex"], 1);
    const nlohmann::json& step = hints["children"][0]["components"][0];
    EXPECT_EQ(step["monitoringObstacle"], "@mirror:Mirror");
    EXPECT_EQ(step["monitoringProperties"], nlohmann::json::parse(R"(["Rotation"])"));
    EXPECT_EQ(step["RequiredDirection"], nlohmann::json::parse("[[1, 1]]"));
    EXPECT_FALSE(step["TipTextsVariants"].empty());

    // Written again, the hint replaces its own object.
    ASSERT_EQ(cli("solve hand_written --hints --write" + args, dir).code, 0);
    EXPECT_EQ(read(level), written);
    const Result check = cli("solve hand_written --check-hints" + args, dir);
    EXPECT_EQ(check.code, 0) << check.err;

    // A stale hint, whose step asks for the facing the mirror starts with, ends with the level
    // still to win.
    std::string corrupted = written;
    const std::string direction = "\"RequiredDirection\": [\n";
    const size_t d = corrupted.find(direction);
    ASSERT_NE(d, std::string::npos);
    const size_t close = corrupted.find(']', corrupted.find(']', d) + 1);
    corrupted.replace(d, close + 1 - d, "\"RequiredDirection\": [[-1, 1]]");
    { std::ofstream(level, std::ios::trunc) << corrupted; }
    const Result refused = cli("solve hand_written --check-hints" + args, dir);
    EXPECT_EQ(refused.code, 1);
    EXPECT_THAT(refused.err, HasSubstr("the hint ended before the level was won"));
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
