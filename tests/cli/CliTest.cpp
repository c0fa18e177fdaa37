#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("halflight-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    static std::string read(const fs::path& p) {
        std::stringstream s;
        s << std::ifstream(p).rdbuf();
        return s.str();
    }
    Result cli(const std::string& args) {
        const std::string command = std::string(CLI_PATH) + " " + args + " > " + (dir / "out").string() + " 2> " + (dir / "err").string();
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(dir / "out"), read(dir / "err")};
    }
    // The component `type` of the object at `path` in one dump.
    static const nlohmann::json& fieldsOf(const nlohmann::json& dump, const std::string& path, const std::string& type) {
        for (const auto& object : dump["objects"])
            if (object["path"] == path)
                for (const auto& c : object["components"])
                    if (c["type"] == type) return c["fields"];
        static const nlohmann::json none;
        ADD_FAILURE() << "no " << type << " on " << path;
        return none;
    }
    static const nlohmann::json& objectOf(const nlohmann::json& dump, const std::string& path) {
        for (const auto& object : dump["objects"])
            if (object["path"] == path) return object;
        static const nlohmann::json none;
        ADD_FAILURE() << "no object " << path;
        return none;
    }

    fs::path dir;
};

TEST_F(CliTest, RunPlaysAScriptAndDumpsTheSameStateEveryTime) {
    const std::string script = file("play.txt", R"(# hooks fire on their own frames
frames 2
dump early
frames 10
store-set Level int 3
store-set Greeting string hello there
tap 1 2
tap-object beacon-2
drag -1 -1 1 1 4
key Escape
seconds 0.25
dump late
quit
frames 100000
)");
    const std::string dumpA = (dir / "a.json").string(), dumpB = (dir / "b.json").string();
    const Result a = cli("run objects_and_hooks --seed 7 --script " + script + " --dump " + dumpA);
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_THAT(a.err, HasSubstr("seed 7"));
    const Result b = cli("run objects_and_hooks --seed 7 --script " + script + " --dump " + dumpB);
    ASSERT_EQ(b.code, 0) << b.err;

    const nlohmann::json dumps = nlohmann::json::parse(read(dumpA));
    ASSERT_EQ(dumps.size(), 2u);
    const nlohmann::json& early = dumps[0];
    const nlohmann::json& late = dumps[1];
    EXPECT_EQ(early["label"], "early");
    EXPECT_EQ(early["frame"], 3) << "one frame after loading, then two";
    EXPECT_EQ(fieldsOf(early, "beacon-1", "TimedHook")["fired"], 1) << "its own timer runs out on its third update";
    EXPECT_EQ(objectOf(early, "beacon-1/glow")["active"], false);
    EXPECT_EQ(fieldsOf(early, "beacon-2", "TimedHook")["fired"], 0) << "the override made it wait ten frames";
    EXPECT_EQ(objectOf(early, "beacon-2/glow")["active"], true);

    // Frames: 3 + 10 + tap 2 + tap 2 + drag 6 + key 2 + 15 (0.25 s) = 40; quit stops the rest.
    EXPECT_EQ(late["frame"], 40);
    EXPECT_EQ(fieldsOf(late, "beacon-1", "TimedHook")["fired"], 2) << "its own timer and the switchboard's hook";
    EXPECT_EQ(objectOf(late, "beacon-1/glow")["active"], false);
    EXPECT_EQ(objectOf(late, "beacon-2/glow")["position"], nlohmann::json::parse("[-2.0, -2.0, 0.0]"));
    EXPECT_EQ(fieldsOf(late, "switchboard", "TimedHook")["subject"], "$SampleBeacon");
    EXPECT_EQ(late["store"]["int"]["Level"], 3);
    EXPECT_EQ(late["store"]["string"]["Greeting"], "hello there");

    const nlohmann::json again = nlohmann::json::parse(read(dumpB));
    EXPECT_EQ(again[0]["hash"], early["hash"]);
    EXPECT_EQ(again[1]["hash"], late["hash"]);
    EXPECT_NE(early["hash"], late["hash"]);
}

TEST_F(CliTest, RunWithoutAScriptDumpsToStdoutAndAStoreFileOutlivesTheRun) {
    const std::string store = (dir / "saves" / "store.json").string();
    const Result first = cli("run objects_and_hooks --frames 4 --store " + store + " --script " +
                             file("set.txt", "store-set Hints int 5\n"));
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_TRUE(fs::exists(store));

    const Result second = cli("run objects_and_hooks --frames 4 --store " + store);
    ASSERT_EQ(second.code, 0) << second.err;
    const nlohmann::json dumps = nlohmann::json::parse(second.out);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["frame"], 4);
    EXPECT_EQ(dumps[0]["store"]["int"]["Hints"], 5);
}

TEST_F(CliTest, BadInputGivesOneLineAndANonZeroExit) {
    struct Case {
        const char* name;
        std::string args;
        int code;
        std::string message;
    };
    const std::string script = "play.txt";
    const Case cases[] = {
        {"no verb", "", 2, "usage: halflight-cli VERB"},
        {"unknown verb", "fly", 2, "unknown verb \"fly\""},
        {"no scene", "run", 2, "which scene?"},
        {"unknown option", "run objects_and_hooks --fast", 2, "unknown option \"--fast\""},
        {"bad frame count", "run objects_and_hooks --frames many", 2, "--frames expects a whole number"},
        {"unknown scene", "run no_such_scene", 3, "there is no scene \"no_such_scene\""},
        {"unreadable script", "run objects_and_hooks --script " + (dir / "missing.txt").string(), 3, "cannot read the script"},
        {"malformed script line", "run objects_and_hooks --script " + file("bad.txt", "frames 2\n\n# fine\ntap 1\n"), 2,
         "bad.txt:4: expected \"tap X Y\""},
        {"unknown script command", "run objects_and_hooks --script " + file("bad2.txt", "jump 3\n"), 2, "bad2.txt:1: unknown command \"jump\""},
        {"bad store type", "run objects_and_hooks --script " + file("bad3.txt", "store-set K double 1\n"), 2,
         "bad3.txt:1: the type is int, float or string, not \"double\""},
        {"missing object", "run objects_and_hooks --script " + file("bad4.txt", "frames 1\ntap-object nobody\n"), 3,
         "bad4.txt:2: there is no object \"nobody\""},
        {"unknown scene to load", "run objects_and_hooks --script " + file("bad5.txt", "load elsewhere\n"), 3,
         "bad5.txt:1: scene \"elsewhere\" did not load"},
        {"screen too small", "run objects_and_hooks --script " + file("bad6.txt", "resize 0 900\n"), 2,
         "bad6.txt:1: \"0\" is not a screen size in pixels"},
        {"screen size missing", "run objects_and_hooks --script " + file("bad7.txt", "resize 1600\n"), 2,
         "bad7.txt:1: expected \"resize W H\""},
        {"bad start size", "run objects_and_hooks --size 1600x90000", 2, "--size expects WxH"},
        {"validate a missing directory", "validate " + (dir / "nothing").string(), 3, "is not a readable directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_TRUE(r.out.empty()) << "no dump when the run failed: " << r.out;
    }
}

TEST_F(CliTest, ValidateListsEveryProblemWithItsPlaceAndFailsOnAny) {
    const Result r = cli(std::string("validate ") + BROKEN_FIXTURE);
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.out, HasSubstr("scenes/lights.json: camera: components.Camera.depth: expected a whole number, found a string\n"));
    EXPECT_THAT(r.out, HasSubstr("scenes/lights.json: camera: components.Camera.zoom: Camera has no field \"zoom\"\n"));
    EXPECT_THAT(r.out, HasSubstr("scenes/lights.json: board/cell: components[0].type: unknown component type \"Mystery\"\n"));
    EXPECT_THAT(r.out, HasSubstr("templates/LoopB.json: loop/inner/back: template: template cycle: LoopA -> LoopB -> LoopA\n"));
    EXPECT_THAT(r.out, HasSubstr("torn.json: line 3, column 38: syntax error"));
    EXPECT_THAT(r.out, HasSubstr("11 problems in "));

    fs::create_directories(dir / "clean" / "templates");
    file("clean/templates/Dot.json", R"({ "name": "Dot", "children": [ { "name": "d" } ] })");
    file("clean/one.json", R"({ "objects": [ { "name": "x", "template": "Dot" } ] })");
    const Result clean = cli("validate " + (dir / "clean").string());
    EXPECT_EQ(clean.code, 0) << clean.out;
    EXPECT_THAT(clean.out, HasSubstr("0 problems"));
}

TEST_F(CliTest, ValidateRefusesABlackHolePointWithoutItsHoleOrWithoutAStep) {
    fs::create_directories(dir / "holes" / "scenes");
    file("holes/scenes/holes.json", R"({ "objects": [
        { "name": "hole", "components": [ { "type": "BlackHole", "Radius": 0.3 } ],
          "children": [
            { "name": "lost", "components": [ { "type": "BlackHolePoint", "step": 0.1 } ] },
            { "name": "flat", "components": [ { "type": "BlackHolePoint", "center": "@hole:BlackHole", "step": -1 } ] },
            { "name": "fine", "components": [ { "type": "BlackHolePoint", "center": "@hole:BlackHole", "step": 0.1 } ] } ] } ] })");
    const Result r = cli("validate " + (dir / "holes").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.out, HasSubstr("scenes/holes.json: hole/lost: components.BlackHolePoint.center: a black-hole point needs its center"));
    EXPECT_THAT(r.out, HasSubstr("scenes/holes.json: hole/flat: components.BlackHolePoint.step: must be positive, found -1\n"));
    EXPECT_THAT(r.out, HasSubstr("2 problems in "));
}

}  // namespace
