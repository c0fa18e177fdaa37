// The level-select map through the command-line tool, on the game's own content: the first
// start, closed stamps, scrolling by drag, earned tokens, and saves that name a level the
// catalogue does not have.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <sstream>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class MapCli : public ::testing::Test {
protected:
    static std::string read(const fs::path& p) { return testsupport::readFile(p); }
    // Runs `script` from a fresh store and returns the dumps by label.
    std::map<std::string, nlohmann::json> run(const std::string& script) {
        const testsupport::CliResult run = testsupport::runCli(
            CLI_PATH, "run MainMenu --script " + tmp.write("s.txt", script).string() + " --dump " + (dir / "d.json").string(), dir);
        EXPECT_EQ(run.code, 0) << run.err;
        std::map<std::string, nlohmann::json> byLabel;
        const nlohmann::json dumps = nlohmann::json::parse(read(dir / "d.json"), nullptr, false);
        if (dumps.is_array())
            for (const auto& d : dumps) byLabel[d.value("label", "")] = d;
        return byLabel;
    }
    static const nlohmann::json& object(const nlohmann::json& dump, const std::string& path) {
        for (const auto& o : dump["objects"])
            if (o["path"] == path) return o;
        static const nlohmann::json none;
        ADD_FAILURE() << "no object " << path;
        return none;
    }
    static nlohmann::json field(const nlohmann::json& dump, const std::string& path, const std::string& type, const std::string& name) {
        for (const auto& c : object(dump, path)["components"])
            if (c["type"] == type) return c["fields"][name];
        ADD_FAILURE() << "no " << type << " on " << path;
        return {};
    }
    static std::string text(const nlohmann::json& dump, const std::string& path) {
        return field(dump, path, "Text", "text").get<std::string>();
    }
    // Progress as if levels 1..n had been won quickly and without hints.
    static std::string won(int n) {
        std::string s = "store-set Tutorial int 1\nstore-set Level int " + std::to_string(n + 1) + "\n";
        for (int i = 1; i <= n; ++i) {
            const std::string k = std::to_string(i);
            s += "store-set LevelTime" + k + " float 5\nstore-set NoHint" + k + " int 1\nstore-set LevelCompleted" + k + " int " + k + "\n";
        }
        return s;
    }

    testsupport::TempFolder tmp{testsupport::currentTestName()};
    const fs::path dir = tmp.path();
};

TEST_F(MapCli, FirstStartShowsTheTitleAndTheFirstMapVisitShowsTheTutorialOnce) {
    const struct {
        const char* name;
        const char* store;
        bool title;
        bool tutorialShown;
        int tutorialAfter;
    } cases[] = {
        {"fresh install", "", true, false, 0},
        {"after winning level 1", "store-set Level int 2\nstore-set Tutorial int 0\n", false, true, 1},
        {"tutorial seen, progress reset", "store-set Level int 1\nstore-set Tutorial int 1\n", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dumps = run(std::string(c.store) + "load MainMenu\nframes 10\ndump entered\nseconds 5.1\ndump later\n");
        ASSERT_TRUE(dumps.count("entered") && dumps.count("later"));
        EXPECT_EQ(dumps["entered"]["scene"], "MainMenu");
        EXPECT_EQ(object(dumps["entered"], "Interface/Title")["activeInHierarchy"], c.title);
        EXPECT_EQ(object(dumps["entered"], "Interface/Tutorial")["activeInHierarchy"], c.tutorialShown);
        EXPECT_EQ(object(dumps["later"], "Interface/Tutorial")["activeInHierarchy"], false);
        EXPECT_EQ(dumps["later"]["store"]["int"].value("Tutorial", -1), c.tutorialAfter);
    }
}

TEST_F(MapCli, TheTitlesPlayButtonLeadsIntoLevelOneInOneTapWithTheColourSymbolsChosenThere) {
    // Symbols shown on the level's elements: a "symbol" child whose sprite is drawn.
    auto symbolsShown = [](const nlohmann::json& dump) {
        int shown = 0;
        for (const auto& o : dump["objects"]) {
            const std::string path = o["path"];
            if (path.size() < 7 || path.compare(path.size() - 7, 7, "/symbol") != 0) continue;
            for (const auto& c : o["components"])
                if (c["type"] == "SpriteRenderer" && c["fields"]["enabled"] == true) ++shown;
        }
        return shown;
    };
    auto plain = run("frames 10\ntap-ui Interface/Title/Play\nframes 30\ndump played\n");
    EXPECT_EQ(plain["played"]["scene"], "level01");
    EXPECT_EQ(symbolsShown(plain["played"]), 0);

    auto symbols = run("frames 10\ntap-ui Interface/Title/SymbolsToggle\ntap-ui Interface/Title/Play\nframes 30\ndump played\n");
    EXPECT_EQ(symbols["played"]["scene"], "level01");
    EXPECT_EQ(symbols["played"]["store"]["int"].value("ColorBlind", -1), 1);
    EXPECT_GT(symbolsShown(symbols["played"]), 0);
}

TEST_F(MapCli, OnTheFirstRunTheLevelsMapButtonOpensTheMap) {
    // The game's start shows a fresh install the title, whose Play leads into level 1; the
    // player's "Map" there opens the map, leaves the tutorial for the first visit after the win,
    // and the next start shows the title again.
    auto dumps = run("frames 10\ntap-ui Interface/Title/Play\nframes 10\ndump started\ntap-ui LevelShell/Interface/Hud/MapButton\nframes 30\ndump map\n"
                     "seconds 5.1\ndump later\nload MainMenu\nframes 10\ndump restarted\n");
    EXPECT_EQ(dumps["started"]["scene"], "level01");
    EXPECT_EQ(dumps["map"]["scene"], "MainMenu");
    EXPECT_EQ(object(dumps["map"], "Interface/Title")["activeInHierarchy"], false) << "the map the player asked for";
    EXPECT_EQ(object(dumps["map"], "Interface/Tutorial")["activeInHierarchy"], false);
    EXPECT_EQ(dumps["later"]["scene"], "MainMenu") << "the map stays";
    EXPECT_EQ(dumps["later"]["store"]["int"].value("Tutorial", -1), 0);
    EXPECT_EQ(object(dumps["restarted"], "Interface/Title")["activeInHierarchy"], true) << "a start of the game that is not the player's request";
}

TEST_F(MapCli, AClosedStampSaysWhyAndStaysOnTheMap) {
    // Level 3 wants one token; "Level" has reached it but no mission is done.
    auto dumps = run("store-set Tutorial int 1\nstore-set Level int 3\nload MainMenu\nframes 30\n"
                     "tap-object Map/Stamps/Stamp3\nframes 30\ndump tapped\ntap-ui Interface/PlayPanel/Play\nframes 30\ndump played\n");
    EXPECT_EQ(dumps["tapped"]["scene"], "MainMenu");
    EXPECT_EQ(text(dumps["tapped"], "Interface/ClosedReason/Text"), "Earn 1 more star to open this level");
    EXPECT_EQ(object(dumps["tapped"], "Interface/ClosedReason")["activeInHierarchy"], true) << "the reason shows on its panel";
    EXPECT_EQ(text(dumps["tapped"], "Map/Stamps/Stamp3/Face/Needs/Count"), "0/1");
    // The play button offers the highest open level instead of the closed frontier.
    EXPECT_EQ(dumps["played"]["scene"], "level02");
}

TEST_F(MapCli, AClosedStampWhoseStarsAreMetShowsNoStarRequirement) {
    // Two missions done: level 3 (one star) and level 4 (two) have their stars; level 5 wants three.
    auto dumps = run(won(1) + "store-set Level int 2\nload MainMenu\nframes 30\ndump entered\nseconds 3\ndump later\n");
    for (const char* label : {"entered", "later"}) {
        SCOPED_TRACE(label);
        for (const char* met : {"Map/Stamps/Stamp3/Face/Needs", "Map/Stamps/Stamp4/Face/Needs"})
            EXPECT_EQ(object(dumps[label], met)["activeInHierarchy"], false) << met << ": nothing under the lock reads as done";
        EXPECT_EQ(object(dumps[label], "Map/Stamps/Stamp5/Face/Needs")["activeInHierarchy"], true);
        EXPECT_EQ(text(dumps[label], "Map/Stamps/Stamp5/Face/Needs/Count"), "2/3");
    }
    EXPECT_EQ(text(dumps["entered"], "Interface/ClosedReason/Text"), "");
    EXPECT_EQ(object(dumps["entered"], "Interface/ClosedReason")["activeInHierarchy"], false) << "no empty panel";
}

TEST_F(MapCli, WithOnlyTheSecondLevelOpenTheMapCanBeDraggedToTheLevelsAhead) {
    // The first map visit (its card says to drag): the view can go up to look at closed levels.
    auto dumps = run(won(1) + "load MainMenu\nframes 30\ndump entered\n"
                     "drag-screen 0.5 0.7 0.5 0.3 20\nframes 120\ndump dragged\n");
    const float entered = object(dumps["entered"], "Camera")["position"][1].get<float>();
    const float dragged = object(dumps["dragged"], "Camera")["position"][1].get<float>();
    // A row is 285 map units, 285 * 13 / 1920 in the world.
    EXPECT_GT(dragged - entered, 2.0f * 285 * 13.0f / 1920) << "at least two rows up";
}

TEST_F(MapCli, BackFromALevelTheMapOpensOnItAndPlayGoesOnWithTheNewestLevel) {
    const float row = 285 * 13.0f / 1920;
    const struct {
        const char* name;
        const char* played;
        int level;
        bool marked;  // the stamp says it was played last, as the selection stands elsewhere
    } cases[] = {
        {"a replay of level 5", "level05", 5, true},
        {"the newest level, left unsolved", "level21", 21, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dumps = run(won(20) + "load " + c.played + "\nframes 10\nload MainMenu\nframes 60\ndump back\n" +
                         "tap-ui Interface/PlayPanel/Play\nframes 30\ndump play\n");
        EXPECT_NEAR(object(dumps["back"], "ScrollSpace/Handle")["position"][1].get<float>(), static_cast<float>(c.level - 1) * row, 0.01f)
            << "the row of the level just played";
        const std::string stamp = "Map/Stamps/Stamp" + std::to_string(c.level);
        EXPECT_EQ(object(dumps["back"], stamp + "/Face/LastPlayed")["activeInHierarchy"], c.marked);
        EXPECT_EQ(object(dumps["back"], "Map/Stamps/Stamp21/Selected")["activeInHierarchy"], true);
        EXPECT_EQ(text(dumps["back"], "Interface/PlayPanel/Selected/Name"), text(dumps["back"], "Map/Stamps/Stamp21/Face/Name"));
        EXPECT_EQ(dumps["play"]["scene"], "level21");
        EXPECT_EQ(dumps["back"]["store"]["int"]["Level"], 21);
    }
}

TEST_F(MapCli, SecretsWaitingPastTheLastLevelStandClearOfItAndOfEachOther) {
    const nlohmann::json catalogue =
        nlohmann::json::parse(read(fs::path(HALFLIGHT_CONTENT_DIR) / "data" / "catalogue.json"), nullptr, false);
    ASSERT_TRUE(catalogue.is_object());
    int last = 0;
    std::vector<int> secrets;
    for (const nlohmann::json& entry : catalogue["levels"]) {
        const int n = entry["LevelIndex"].get<int>();
        last = std::max(last, n);
        if (n < 1) secrets.push_back(n);
    }
    ASSERT_FALSE(secrets.empty());
    // The game finished, no secret found yet: every secret waits.
    auto dumps = run(won(last) + "load MainMenu\nframes 30\ndump entered\n");
    std::vector<std::pair<float, std::string>> rows;
    rows.emplace_back(object(dumps["entered"], "Map/Stamps/Stamp" + std::to_string(last))["position"][1].get<float>(),
                      "level " + std::to_string(last));
    for (int n : secrets)
        rows.emplace_back(object(dumps["entered"], "Map/Stamps/SecretStamp" + std::to_string(n))["position"][1].get<float>(),
                          "secret " + std::to_string(n));
    rows.emplace_back(object(dumps["entered"], "Map/Stamps/EndStamp")["position"][1].get<float>(), "the end stamp");
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows.front().second, "level " + std::to_string(last)) << "the secrets come after the last level";
    // A stamp with its name takes most of a row; the path sets secrets 0.49 rows apart.
    const float row = 285 * 13.0f / 1920;
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i].first - rows[i - 1].first, 0.45f * row) << rows[i - 1].second << " and " << rows[i].second;
}

TEST_F(MapCli, DragScrollsTheMapWithoutTappingAndAnOpenStampStartsItsLevel) {
    auto dumps = run(won(8) + "load MainMenu\nframes 30\ndump entered\n"
                     "drag-screen 0.5 0.3 0.5 0.7 20\nframes 120\ndump scrolled\n"
                     "tap-object Map/Stamps/Stamp2\nframes 30\ndump tapped\n");
    // The map opens on the frontier (level 9's row) and the drag takes it down the path.
    const float handle = field(dumps["entered"], "ScrollSpace/Handle", "MoveWithDirection", "leftLimit").get<float>();
    EXPECT_EQ(handle, 850.0f);
    const float entered = object(dumps["entered"], "Camera")["position"][1].get<float>();
    const float scrolled = object(dumps["scrolled"], "Camera")["position"][1].get<float>();
    EXPECT_NEAR(object(dumps["entered"], "ScrollSpace/Handle")["position"][1].get<float>(), 8 * 285 * 13.0f / 1920, 0.01f);
    EXPECT_LT(scrolled, entered - 3.0f);
    EXPECT_EQ(dumps["scrolled"]["scene"], "MainMenu") << "the drag started on the map and did not tap a stamp";
    EXPECT_EQ(dumps["tapped"]["scene"], "level02");
    EXPECT_EQ(dumps["tapped"]["store"]["int"]["Level"], 9) << "replaying an early level keeps progress";
}

TEST_F(MapCli, AMissionIconShowsItsTipAndOnlyOneTipIsOpen) {
    const std::string two = "Map/Stamps/Stamp2/Face/Missions/";
    auto dumps = run(won(2) + "load MainMenu\nframes 30\ntap-ui " + two + "MissionTime\nframes 5\ndump first\n" +
                     "tap-ui " + two + "MissionNoHint\nframes 5\ndump second\n");
    EXPECT_EQ(object(dumps["first"], two + "MissionTime/Tip")["activeInHierarchy"], true);
    EXPECT_EQ(text(dumps["first"], two + "MissionTime/Tip"), "Finish within 20 seconds");
    EXPECT_EQ(object(dumps["second"], two + "MissionTime/Tip")["activeInHierarchy"], false);
    EXPECT_EQ(object(dumps["second"], two + "MissionNoHint/Tip")["activeInHierarchy"], true);
    EXPECT_EQ(dumps["second"]["scene"], "MainMenu") << "a tip is not a tap on the stamp";
}

TEST_F(MapCli, NewlyEarnedTokensCountUp) {
    // The catalogue counted no tokens when it was created; four missions are done by the map visit.
    auto dumps = run(won(2) + "load MainMenu\nframes 5\ndump entered\nseconds 4.5\ndump counted\n"
                     "load MainMenu\nframes 5\ndump again\n");
    EXPECT_EQ(text(dumps["entered"], "Interface/TopBar/Tokens/Count"), "0");
    EXPECT_EQ(text(dumps["entered"], "Interface/TopBar/Tokens/Delta"), "+4");
    EXPECT_EQ(text(dumps["counted"], "Interface/TopBar/Tokens/Count"), "4");
    EXPECT_EQ(text(dumps["again"], "Interface/TopBar/Tokens/Count"), "4") << "tokens shown once are not counted again";
}

TEST_F(MapCli, ASaveBeyondTheCatalogueOpensTheMapAtTheLastLevel) {
    // The last level of the catalogue as it stands, so that adding levels keeps the test true.
    const nlohmann::json catalogue =
        nlohmann::json::parse(read(fs::path(HALFLIGHT_CONTENT_DIR) / "data" / "catalogue.json"), nullptr, false);
    ASSERT_TRUE(catalogue.is_object());
    // The highest number on the path (secret levels, numbered below 1, stand beside it).
    int last = 0;
    for (const nlohmann::json& entry : catalogue["levels"]) last = std::max(last, entry["LevelIndex"].get<int>());
    std::string lastName;
    for (const nlohmann::json& n : catalogue["names"])
        if (n["levelIndex"] == last) lastName = n["LevelName"].get<std::string>();
    auto dumps = run(won(last) + "store-set Level int " + std::to_string(last + 5) + "\nload MainMenu\nframes 30\ndump entered\n"
                     "tap-object Map/Stamps/EndStamp\nframes 5\ndump end\n");
    EXPECT_EQ(dumps["entered"]["scene"], "MainMenu");
    EXPECT_EQ(text(dumps["entered"], "Interface/PlayPanel/Selected/Name"), lastName);
    EXPECT_EQ(object(dumps["end"], "Interface/NoMoreLevels/Panel")["activeInHierarchy"], true)
        << "past the last stamp the no-more-levels screen shows";
}

}  // namespace
