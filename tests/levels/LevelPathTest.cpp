// The whole game from a fresh store, as a player goes through it, with the solutions the level
// shards (LevelsTest.cpp) proved: CTest runs them first. The first start shows the title, whose
// Play opens level 1, its win leads to the map, the map scrolls and replays level 1 without moving
// progress back, the play button and "Next level" go on to the last level, and "Next level" there
// shows the no-more-levels screen, whose button leads back to the map.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "tests/levels/LevelCatalogue.h"

namespace {

using namespace leveltests;
using Result = testsupport::CliResult;

// A level's solution as its shard left it; one older than the level's file or the catalogue is
// from another version of the level and is refused.
std::string solution(const CatalogueLevel& level) {
    const fs::path script = fs::path(SOLUTIONS_DIR) / (level.scene + ".txt");
    if (!fs::is_regular_file(script)) {
        ADD_FAILURE() << level.scene << ": no solution in " << SOLUTIONS_DIR
                      << " (the shards Levels/LevelShard.* write them; `ctest -R Levels` runs them first)";
        return "";
    }
    const fs::path content = CONTENT_DIR;
    for (const fs::path& source : {content / "data" / "catalogue.json", content / "scenes" / "levels" / (level.scene + ".json")}) {
        std::error_code error;
        const auto made = fs::last_write_time(source, error);
        if (!error && made > fs::last_write_time(script))
            ADD_FAILURE() << level.scene << ": its solution is older than " << source << "; run the level shards again";
    }
    return read(script);
}

TEST(Levels, TheWholeGameIsPlayedFromAFreshStoreThroughTheMapToTheEnd) {
    const std::vector<CatalogueLevel> levels = catalogue();
    // Secret levels stand off the path: "Next level" never leads to them.
    std::vector<CatalogueLevel> path;
    for (const CatalogueLevel& level : levels)
        if (level.index >= 1) path.push_back(level);
    ASSERT_FALSE(path.empty()) << "data/catalogue.json lists no levels";
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    const fs::path& dir = tmp.path();

    const std::string menu = "tap-ui LevelShell/Interface/EndScreen/Overlay/MenuButton\nframes 30\n";
    std::string play = "frames 10\ntap-ui Interface/Title/Play\nframes 10\n" + solution(path.front()) + menu + "dump map\n" +
                       "drag-screen 0.5 0.6 0.5 0.4 10\nframes 90\ntap-object Map/Stamps/Stamp" +
                       std::to_string(path.front().index) + "\nframes 30\ndump replay\n" + solution(path.front()) + menu +
                       "dump replayed\ntap-ui Interface/PlayPanel/Play\nframes 30\n";
    for (size_t i = 1; i < path.size(); ++i)
        play += solution(path[i]) + "tap-ui LevelShell/Interface/EndScreen/Overlay/NextButton\nframes 30\n";
    ASSERT_FALSE(HasFailure());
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

}  // namespace
