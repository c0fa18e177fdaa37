// Content as an attacker would write it, within the size a content file may have: the tool runs
// or refuses each file within 256 MB (how long it takes is measured by hand; tests keep no time).
// The files are the game's own content with one scene swollen to the bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

#if defined(HALFLIGHT_SANITIZED_BUILD) || defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

struct CliRun {
    int exitCode = -1;
    long peakKb = 0;
};

// The tool as its own process, and the most memory it held.
CliRun runCli(const std::vector<std::string>& args, const fs::path& errors) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (!freopen(errors.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) ::_exit(126);
        std::vector<char*> argv;
        std::string cli = CLI_PATH;
        argv.push_back(cli.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(CLI_PATH, argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

json readJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

std::string readText(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
}

class ContentBoundsCli : public ::testing::Test {
protected:
    void SetUp() override {
        if (kSanitized) GTEST_SKIP() << "memory is the sanitizer's there, not the game's";
        dir = fs::temp_directory_path() / ("halflight-bounds-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(CONTENT_DIR, dir / "content", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path scene(const std::string& name) const { return dir / "content" / "scenes" / "levels" / (name + ".json"); }

    fs::path dir;
};

TEST_F(ContentBoundsCli, SwollenScenesRunOrAreRefusedWithinTheirMemory) {
    // Level 12 with as many level managers as a scene may hold components.
    json twelve = readJson(scene("level12"));
    for (int i = 0; i < 22; ++i)
        twelve["objects"].push_back({{"name", "Managers" + std::to_string(i)}, {"components", json::array()}});
    for (auto& object : twelve["objects"])
        if (object.value("name", "").rfind("Managers", 0) == 0)
            for (int c = 0; c < 64; ++c) object["components"].push_back({{"type", "LevelManager"}});
    // Level 14 (its painter picks a colour) with colour lists to the bound of every list of a
    // scene: a swatch is drawn for each.
    json painted = readJson(scene("level14"));
    std::string caster;
    for (auto& object : painted["objects"])
        if (object.contains("components") && object["components"].is_object() && object["components"].contains("ColorController")) {
            json colours = json::array();
            for (int i = 0; i < 256; ++i) colours.push_back({{"color", i % 6}});
            object["components"]["ColorController"]["possibleColors"] = colours;
            caster = object.dump();
            break;
        }
    ASSERT_FALSE(caster.empty());
    const std::string name = json::parse(caster)["name"];
    for (int i = 0; i < 8; ++i) {
        std::string copy = caster;
        for (const std::string& from : {"\"@" + name + ":", "\"@" + name + "\""}) {
            const std::string to = "\"@" + name + "-" + std::to_string(i) + from.substr(name.size() + 2);
            for (size_t at = copy.find(from); at != std::string::npos; at = copy.find(from, at + to.size())) copy.replace(at, from.size(), to);
        }
        json object = json::parse(copy);
        object["name"] = name + "-" + std::to_string(i);
        painted["objects"].push_back(object);
    }
    // Close to the size limit: as many bare objects as fit, and one list as long as fits.
    std::string manyObjects = R"({"objects": [)";
    while (manyObjects.size() < (size_t{7} << 20)) manyObjects += R"({"name": "o"}, )";
    manyObjects += R"({"name": "o"}]})";
    std::string longList = R"({"objects": [{"name": "o", "components": [{"type": "LevelManager", "levels": [)";
    while (longList.size() < (size_t{7} << 20)) longList += "{}, ";
    longList += "{}]}]}]}";

    struct Case {
        const char* what;
        const char* scene;
        std::string text;
    } cases[] = {
        {"components to the bound", "level12", twelve.dump()},
        {"colour lists to the bound", "level14", painted.dump()},
        {"objects past the bound", "level03", manyObjects},
        {"a list past the bound", "level04", longList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(scene(c.scene)) << c.text;
        const fs::path errors = dir / "err";
        for (const char* verb : {"run", "validate"}) {
            std::vector<std::string> args = verb == std::string("run")
                                                ? std::vector<std::string>{"run", c.scene, "--content", (dir / "content").string(), "--frames", "5",
                                                                           "--store", (dir / "store.json").string()}
                                                : std::vector<std::string>{"validate", (dir / "content").string()};
            const CliRun run = runCli(args, errors);
            EXPECT_LT(run.peakKb, 256 * 1024) << verb;
            EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1 || run.exitCode == 3) << verb << ": " << readText(errors);
        }
        std::ofstream(scene(c.scene)) << readText(fs::path(CONTENT_DIR) / "scenes" / "levels" / (std::string(c.scene) + ".json"));
    }
}

}  // namespace
