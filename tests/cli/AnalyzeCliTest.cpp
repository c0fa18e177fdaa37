// The analyser and the layout rule from the command line: usage errors, the JSON a generator
// reads, the curve picture, and layout findings held apart from the problems that fail `validate`.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

namespace analyzecli {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

std::string read(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p, std::ios::binary).rdbuf();
    return s.str();
}

class AnalyzeCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("halflight-analyze-cli-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    Result cli(const std::string& args) {
        const std::string command = std::string(CLI_PATH) + " " + args + " > " + (dir / "out").string() + " 2> " + (dir / "err").string();
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(dir / "out"), read(dir / "err")};
    }
    fs::path dir;
};

TEST_F(AnalyzeCli, BadArgumentsAreRefusedWithTheReason) {
    const struct {
        const char* args;
        int code;
        const char* message;
    } cases[] = {
        {"analyze", 2, "which level?"},
        {"analyze 3 --all", 2, "give a LEVEL or --all, not both"},
        {"analyze 3 --walks", 2, "--walks"},
        {"analyze 999", 3, "the catalogue has no level 999"},
        {"analyze no_such_scene", 3, "no_such_scene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = cli(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
}

TEST_F(AnalyzeCli, JsonCarriesTheFiguresAndThePlotIsAPng) {
    const fs::path plot = dir / "curve.png";
    const Result r = cli("analyze 4 --json --seed 3 --plot " + plot.string());
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json levels = nlohmann::json::parse(r.out);
    ASSERT_EQ(levels.size(), 1u);
    const nlohmann::json& level = levels[0];
    EXPECT_EQ(level["level"], 4);
    EXPECT_EQ(level["scene"], "level04");
    EXPECT_EQ(level["par"], 2);
    for (const char* field : {"shortestWins", "winningBoards", "orderMatters", "trapShare", "randomMedian", "randomMean",
                              "deadPieces", "mechanics", "routeColours", "introduces", "states", "complete"})
        EXPECT_TRUE(level.contains(field)) << field;
    EXPECT_EQ(level["complete"], true);
    EXPECT_THAT(level["mechanics"].dump(), HasSubstr("switch"));
    // The same seed, the same figures.
    const Result again = cli("analyze 4 --json --seed 3");
    EXPECT_EQ(nlohmann::json::parse(again.out)[0]["randomMean"], level["randomMean"]);
    EXPECT_EQ(read(plot).substr(1, 3), "PNG");

    const Result table = cli("analyze 4");
    ASSERT_EQ(table.code, 0) << table.err;
    EXPECT_THAT(table.out, HasSubstr("level04"));
}

TEST_F(AnalyzeCli, ABoundIsSaidAndTheFiguresAreMarkedIncomplete) {
    const Result r = cli("analyze 12 --json --max-states 20");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)[0]["complete"], false);
    EXPECT_THAT(r.err, HasSubstr("stopped at 20 states (--max-states)"));
}

// Problems counted in validate's last line.
int problemCount(const std::string& out) {
    const size_t line = out.rfind('\n', out.size() - 2);
    return std::atoi(out.c_str() + (line == std::string::npos ? 0 : line + 1));
}

// A four-way mirror next to each caster: its dial is drawn over the caster. Plain validate shows
// the findings as warnings that fail nothing; --layout counts them as problems.
TEST_F(AnalyzeCli, LayoutFindingsNameTheFileBothObjectsAndWhere) {
    const fs::path content = dir / "content";
    fs::create_directories(content / "scenes");
    fs::copy(fs::path(HALFLIGHT_CONTENT_DIR) / "templates", content / "templates", fs::copy_options::recursive);
    fs::copy_file(fs::path(ANALYSIS_FIXTURES) / "order_free.json", content / "scenes" / "order_free.json");
    const std::string finding =
        "scenes/order_free.json: turn-left: layout: the four-way dial of \"turn-left\" is drawn over \"left\" at (-2, -3)";

    const Result plain = cli("validate " + content.string());
    EXPECT_THAT(plain.out, HasSubstr("warning: " + finding + "\n"));
    EXPECT_THAT(plain.out, HasSubstr("and 2 layout warnings"));

    const Result counted = cli("validate " + content.string() + " --layout");
    EXPECT_EQ(counted.code, 1);
    EXPECT_THAT(counted.out, HasSubstr("\n" + finding + "\n"));
    EXPECT_EQ(problemCount(counted.out), problemCount(plain.out) + 2) << plain.out << counted.out;
}

// The shipped catalogue keeps every rule it must to be played; its layout findings are warnings
// until the levels are laid out again.
TEST_F(AnalyzeCli, TheShippedContentPassesValidateWithItsLayoutFindingsAsWarnings) {
    const Result r = cli("validate");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("warning: scenes/levels/secret01.json: mirror-4: layout: the four-way dial of \"mirror-4\" "
                                 "reaches 0.05 past the board panel"));
}

}  // namespace
}  // namespace analyzecli
