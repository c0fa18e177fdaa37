// The game as a player meets it, through the command-line tool: the menu opens level 1, the level
// is won, its results are saved, the end screen shows its panels after 2.7 s, and its next-level
// button opens level 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "tests/support/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Finds the first dump with the label, counting a missing label as empty. The result points into
// dumps, which must outlive it.
const json* dumpLabelled(const json& dumps, const std::string& label) {
    for (const json& dump : dumps)
        if (dump.value("label", "") == label) return &dump;
    return nullptr;
}

const json* object(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

// Returns null whether the object, the component or the field is missing, so a caller needs only
// one check before using the value. Where an object has several components of the type, the first
// one holding the field is taken.
const json* field(const json& dump, const std::string& path, const std::string& type, const std::string& name) {
    const json* o = object(dump, path);
    if (!o) return nullptr;
    for (const json& c : (*o)["components"])
        if (c["type"] == type && c["fields"].contains(name)) return &c["fields"][name];
    return nullptr;
}

// Counts direct children only. For the path A/B, A/B/C counts, A/B/C/D is dropped because of the
// further slash, and A/BC fails the prefix test because the slash is part of the prefix.
size_t childrenOf(const json& dump, const std::string& path) {
    size_t count = 0;
    for (const json& o : dump["objects"]) {
        const std::string p = o["path"];
        if (p.size() > path.size() + 1 && p.rfind(path + "/", 0) == 0 && p.find('/', path.size() + 1) == std::string::npos)
            ++count;
    }
    return count;
}

TEST(PlayThroughCli, MenuToWinToEndScreenToNextLevel) {
    const testsupport::TempFolder dir(testsupport::currentTestName());
    const fs::path out = dir / "dump.json", store = dir / "store.json";
    const testsupport::CliResult run = testsupport::runCli(
        CLI_PATH, std::string("run MainMenu --script ") + SCRIPT_DIR + "/first_level_to_next.txt --dump " + out.string() + " --store " + store.string(),
        dir.path());
    // Asserted before the dump is parsed, so that a failed run reports the tool's own error output
    // rather than a parse error.
    ASSERT_EQ(run.code, 0) << run.err;
    std::ifstream in(out);
    const json dumps = json::parse(in);

    const json* won = dumpLabelled(dumps, "won");
    ASSERT_NE(won, nullptr);
    EXPECT_EQ((*won)["scene"], "level01");
    const json& ints = (*won)["store"]["int"];
    // The fallbacks are values that fail the comparison, so a missing key is reported as a failed
    // check instead of throwing.
    EXPECT_EQ(ints.value("Level", 0), 2);
    EXPECT_EQ(ints.value("LevelCompleted1", -1), 1);
    EXPECT_EQ(ints.value("NoHint1", 0), 1);
    EXPECT_EQ(ints.value("Attempts1", 0), 1);
    EXPECT_TRUE((*won)["store"]["float"].contains("LevelTime1"));
    EXPECT_TRUE((*won)["store"]["float"].contains("MaxLevelTime1"));

    const json* shown = dumpLabelled(dumps, "end-screen");
    ASSERT_NE(shown, nullptr);
    const std::string overlay = "LevelShell/Interface/EndScreen/Overlay";
    ASSERT_NE(object(*shown, overlay), nullptr);
    EXPECT_EQ((*object(*shown, overlay))["active"], true);
    EXPECT_EQ(childrenOf(*shown, overlay + "/Stats"), 3u) << "name, time and colours";
    EXPECT_EQ(childrenOf(*shown, overlay + "/Tokens"), 2u) << "one token per mission of level 1";
    const json* next = field(*shown, overlay + "/NextLevel/Number", "Text", "text");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(*next, "2");
    // The text comes from this dump and the expected value from the "end-screen" one, because the
    // number on the panel is still counting up when the panel is shown.
    const json* counted = dumpLabelled(dumps, "counted");
    ASSERT_NE(counted, nullptr);
    const json* time = field(*counted, overlay + "/Stats/StatTime/Value", "Text", "text");
    ASSERT_NE(time, nullptr);
    // Formats with one fixed decimal. A saved float such as 12.3 reads back as a double with stray
    // digits, and this turns it into "12.3" again.
    std::ostringstream expected;
    expected.setf(std::ios::fixed);
    expected.precision(1);
    expected << (*shown)["store"]["float"]["LevelTime1"].get<double>();
    EXPECT_EQ(*time, expected.str() + " s") << "the count-up ends on the level time, in seconds";

    const json* after = dumpLabelled(dumps, "next");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ((*after)["scene"], "level02");
    const json* level = field(*after, "LevelManager", "LevelManager", "currentLevel");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(*level, 2);
    EXPECT_EQ((*after)["store"]["int"].value("Attempts2", 0), 1);

    // The tool has exited by now, so this reads what it left on disk rather than the store section
    // of a dump.
    std::ifstream file(store);
    ASSERT_TRUE(file.good()) << "the store file is written as the game goes";
    EXPECT_EQ(json::parse(file)["int"].value("Level", 0), 2);
}

}  // namespace
