// Every level's hint, followed from the start, wins it and leaves its no-hint mission open;
// writing a hint into a level file leaves the rest of the file as it was, and a stale hint fails
// the check.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/levels/LevelCatalogue.h"

namespace {

using namespace leveltests;
using ::testing::HasSubstr;
using Result = testsupport::CliResult;

// Following a hint needs no search, so every build follows every level's hint, in one run.
TEST(Hints, FollowingEveryCatalogueLevelsHintWinsItAndLeavesItsNoHintMissionOpen) {
    const std::vector<CatalogueLevel> levels = catalogue();
    ASSERT_FALSE(levels.empty());
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    // The check opens the hint through the pause screen, follows each step with the player's own
    // taps and drags, and fails a win that leaves the no-hint mission completed.
    const Result check = cli("solve --all --check-hints", tmp.path());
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

}  // namespace
