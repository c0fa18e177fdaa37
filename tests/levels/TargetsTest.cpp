// tools/levelgen/targets.py, the catalogue's targets report, on made-up analyses: a catalogue
// that meets every target passes, and each way of missing one fails that target by name.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "tests/support/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// A hundred levels and six secrets that meet every target: the first level brings every mechanic
// in, and difficulty rises level by level.
nlohmann::json passingAnalysis() {
    // The scene names and medians are built from the level number, so the checks below can be
    // worked out by hand. Regular levels run from 1 to 100, secrets from -1 to -6.
    nlohmann::json levels = nlohmann::json::array();
    // A number below 1 makes a secret: -3 gives the scene "secret3", while 3 gives "level3".
    auto level = [](int n, double median) {
        return nlohmann::json{{"level", n},
                              {"scene", n >= 1 ? "level" + std::to_string(n) : "secret" + std::to_string(-n)},
                              {"par", 3},
                              {"orderMatters", true},
                              {"trapShare", 0.3},
                              {"randomMedian", median},
                              {"deadPieces", {{{"name", "mirror-4"}, {"tempts", true}}}},
                              {"mechanics", {"prism", "steam", "platform", "freeMove", "receiver", "blackHoleTint", "colourMixing",
                                             "colourLamp", "turning"}},
                              {"routeColours", true},
                              {"complete", true}};
    };
    for (int n = 1; n <= 100; ++n) {
        // The median climbs by 40 a level, from 90 at level 1 to 4050 at level 100.
        levels.push_back(level(n, 50.0 + 40.0 * n));
        // A secret follows each of levels 15, 30, 45, 60, 75 and 90: level 30 is followed by
        // secret -2 with a median of 1800. An array position is therefore not a level number, and
        // level 100 stays the last element.
        if (n % 15 == 0 && n <= 90) levels.push_back(level(-n / 15, 60.0 * n));
    }
    return levels;
}

struct Report {
    int code;
    std::string out;
};

// Runs the report on one analysis and joins stdout and stderr, so a failed expectation can print
// both. The stream is a temporary that closes at the end of its statement, which puts the JSON on
// disk before Python starts; a second call in the same folder overwrites it.
Report report(const nlohmann::json& analysis, const fs::path& dir) {
    std::ofstream(dir / "analysis.json") << analysis.dump();
    const testsupport::CliResult r =
        testsupport::runCli("python3", "'" + std::string(LEVELGEN_DIR) + "/targets.py' '" + (dir / "analysis.json").string() + "'", dir);
    return {r.code, r.out + r.err};
}

// Searches by number because secrets sit between the regular levels. The reference points into the
// array, so an assignment through it edits the analysis itself; a number that is not there throws
// instead of leaving a case without its change.
nlohmann::json& levelNumbered(nlohmann::json& levels, int n) {
    for (auto& level : levels)
        if (level["level"] == n) return level;
    throw std::runtime_error("no level " + std::to_string(n));
}

TEST(Targets, ACatalogueThatMeetsEveryTargetPassesAndEachMissFailsItsOwnTarget) {
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    const Report passing = report(passingAnalysis(), tmp.path());
    EXPECT_EQ(passing.code, 0) << passing.out;
    EXPECT_THAT(passing.out, Not(HasSubstr("FAIL")));

    // Each change edits a passing analysis, and only the line named in `failing` is looked for, so
    // a change may miss further targets too.
    const struct {
        const char* miss;
        std::function<void(nlohmann::json&)> change;
        const char* failing;
    } cases[] = {
        {"order free in a third of the levels",
         [](nlohmann::json& a) {
             // 39 levels lose their order, which leaves 66 of the 105 after level 1, or 62.9 %,
             // under the 70 % asked for.
             for (int n = 2; n <= 40; ++n) levelNumbered(a, n)["orderMatters"] = false;
         },
         "FAIL  order matters"},
        {"no trap in half the levels",
         [](nlohmann::json& a) {
             for (int n = 2; n <= 60; ++n) levelNumbered(a, n)["trapShare"] = 0.8;
         },
         "FAIL  trap share"},
        {"a level from 20 on won at random in 30 moves", [](nlohmann::json& a) { levelNumbered(a, 57)["randomMedian"] = 30; },
         "FAIL  random-play median of at least 50"},
        {"difficulty falling", [](nlohmann::json& a) {
             // The median falls from 9000 at level 20 to 5000 at level 100, so it stays far above
             // 50 while the order of difficulty is reversed.
             for (int n = 20; n <= 100; ++n) levelNumbered(a, n)["randomMedian"] = 10000 - 50 * n;
         },
         "FAIL  rank correlation"},
        {"every level equally hard (no ranks to correlate)",
         [](nlohmann::json& a) {
             // With every value tied the ranks have no spread, and a correlation would divide by
             // zero; the script has to report a failed target here too.
             for (int n = 20; n <= 100; ++n) levelNumbered(a, n)["randomMedian"] = 500;
         },
         "FAIL  rank correlation"},
        {"the last level easy", [](nlohmann::json& a) { levelNumbered(a, 100)["randomMedian"] = 900; }, "FAIL  the last level"},
        {"steam in seven levels",
         [](nlohmann::json& a) {
             // Secrets have numbers below 1, so the second test takes steam from them as well and
             // leaves it in levels 1 to 7 alone, one short of 8.
             for (auto& level : a)
                 if (level["level"].get<int>() > 7 || level["level"].get<int>() < 1)
                     level["mechanics"] = {"prism", "platform", "freeMove", "receiver", "blackHoleBend", "colourMixing", "colourLamp"};
         },
         "FAIL  steam in at least 8 levels"},
        {"a dead piece that tempts nobody", [](nlohmann::json& a) { levelNumbered(a, -3)["deadPieces"][0]["tempts"] = false; },
         "FAIL  every piece no shortest win moves tempts"},
        {"colours fixed in most levels",
         [](nlohmann::json& a) {
             for (int n = 20; n <= 80; ++n) levelNumbered(a, n)["routeColours"] = false;
         },
         "FAIL  colours depend on the route"},
        {"ninety-nine levels", [](nlohmann::json& a) { a.erase(a.end() - 1); }, "FAIL  at least 100 regular levels"},
        {"a level the analyser could not read",
         [](nlohmann::json& a) { levelNumbered(a, 44) = {{"level", 44}, {"scene", "level44"}, {"error", "no scene"}}; },
         "FAIL  every level analysed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.miss);
        // Built anew for each case, so that no change carries over into the next.
        nlohmann::json analysis = passingAnalysis();
        c.change(analysis);
        const Report r = report(analysis, tmp.path());
        // Exit code 1 means a missed target; an analysis that cannot be parsed gives 2, as the
        // last test checks.
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_THAT(r.out, HasSubstr(c.failing));
    }
}

// The first level of a mechanic teaches it: its figures are left out of the shares.
TEST(Targets, AMechanicsFirstLevelIsLeftOutOfTheSharesAndABrokenAnalysisIsRefused) {
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    nlohmann::json analysis = passingAnalysis();
    // Order free in levels 2-33: 73 of the 105 levels after level 1 (69.5 %) have order that
    // matters; with level 2 the first to bring in a picker, 73 of 104 (70.2 %).
    for (int n = 2; n <= 33; ++n) levelNumbered(analysis, n)["orderMatters"] = false;
    Report r = report(analysis, tmp.path());
    EXPECT_THAT(r.out, HasSubstr("FAIL  order matters in at least 70% of the later levels: 73 of 105"));
    // Level 2 is itself one of the order-free levels, so leaving it out lowers the total from 105
    // to 104 and keeps the 73.
    levelNumbered(analysis, 2)["mechanics"].push_back("picker");
    r = report(analysis, tmp.path());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("PASS  order matters in at least 70% of the later levels: 73 of 104"));
    EXPECT_THAT(r.out, HasSubstr("2: picker"));

    // JSON cut off in the middle of an object, written over the good analysis in the same folder.
    std::ofstream(tmp.path() / "analysis.json") << "[{\"level\": 1, ";
    // Called without report(), which joins the two streams: the complaint has to come on stderr
    // and name the file.
    const testsupport::CliResult broken = testsupport::runCli(
        "python3", "'" + std::string(LEVELGEN_DIR) + "/targets.py' '" + (tmp.path() / "analysis.json").string() + "'", tmp.path());
    EXPECT_EQ(broken.code, 2);
    EXPECT_THAT(broken.err, HasSubstr("analysis.json"));
}

}  // namespace
