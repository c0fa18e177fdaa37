/*
 * Drives the command-line program as a child process and checks its exit code, its standard output
 * and its error text for the run, validate, solve, level and analyze verbs. A test writes its
 * scripts, scenes and content into a temporary folder, passes their paths as arguments, and then
 * parses the JSON dumps or looks for the expected message. The exit codes follow one scheme here:
 * 2 for input that is malformed, 3 for something well formed that cannot be found, read or built,
 * and 1 for a verb that did its work with a negative answer. Where state has to survive, a test
 * runs the program twice against the same store file.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using Result = testsupport::CliResult;

// The fixture ties the three helpers to one folder: what file() writes and what a run leaves
// behind both end up under dir, where read() picks them up.
class CliTest : public ::testing::Test {
protected:
    // Returns the path as text so that a call can stand inside the argument string; the file is
    // then written before the command that names it starts.
    std::string file(const std::string& name, const std::string& text) { return tmp.write(name, text).string(); }
    static std::string read(const fs::path& p) { return testsupport::readFile(p); }
    Result cli(const std::string& args) { return testsupport::runCli(CLI_PATH, args, dir); }
    // The component `type` of the object at `path` in one dump.
    static const nlohmann::json& fieldsOf(const nlohmann::json& dump, const std::string& path, const std::string& type) {
        // The result points into the dump that was passed in, so that dump has to outlive it. The
        // search does not stop at an object that has the path but lacks the component; a later
        // object with the same path is still tried.
        for (const auto& object : dump["objects"])
            if (object["path"] == path)
                for (const auto& c : object["components"])
                    if (c["type"] == type) return c["fields"];
        // A static null gives the returned reference something that outlives the call. ADD_FAILURE
        // marks the test failed without ending it, and a caller that then looks up a key in the
        // null gets an exception from the JSON library.
        static const nlohmann::json none;
        ADD_FAILURE() << "no " << type << " on " << path;
        return none;
    }
    // For what belongs to the object itself, such as "active" or "position"; values held by a
    // component go through fieldsOf. The same lifetime rule and the same null on failure apply.
    static const nlohmann::json& objectOf(const nlohmann::json& dump, const std::string& path) {
        for (const auto& object : dump["objects"])
            if (object["path"] == path) return object;
        static const nlohmann::json none;
        ADD_FAILURE() << "no object " << path;
        return none;
    }

    // Named after the running test, so that two tests do not write into one folder.
    testsupport::TempFolder tmp{testsupport::currentTestName()};
    // Initialised from tmp, so it must stay declared after it: members are set up in the order of
    // their declaration.
    const fs::path dir = tmp.path();
};

// A dump is written as it is taken: a script of hundreds of dumps of a level runs in the memory
// of one. (Kept as a list of trees, 400 dumps of a level took some 2.5 GB.)
TEST_F(CliTest, RunWritesItsDumpsAsItGoesAndKeepsNoneInMemory) {
#ifdef HALFLIGHT_SANITIZED_BUILD
    GTEST_SKIP() << "four hundred dumps of a level take minutes under the sanitizers";
#endif
    std::string dumps;
    for (int i = 0; i < 400; ++i) dumps += "dump\n";
    // Writing to /dev/null leaves the child's own memory as the thing measured. It also shows that
    // a device is accepted as a dump target, although one is refused as a script further down.
    const Result run = cli("run level01 --script " + file("dumps.txt", dumps) + " --dump /dev/null");
    ASSERT_EQ(run.code, 0) << run.err;
    rusage children{};
    // RUSAGE_CHILDREN covers children that have ended and been waited for, so this must follow the
    // run. The peak is that of the largest child, not a sum, and it takes in children of tests
    // that ran earlier in the same process.
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
    // Linux gives ru_maxrss in kilobytes, so the limit is 256 * 1024 KB, or 256 MiB.
    EXPECT_LT(children.ru_maxrss, 256L * 1024) << "peak kilobytes of the run";

    // Into a file: the same list a reader parses, put in place only when the run is over.
    const fs::path out = dir / "three.json";
    ASSERT_EQ(cli("run level01 --script " + file("three.txt", "dump a\ndump b\ndump c\n") + " --dump " + out.string()).code, 0);
    const nlohmann::json list = nlohmann::json::parse(read(out));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2]["label"], "c");
    EXPECT_EQ(list[0]["hash"], list[2]["hash"]) << "no frame between them";
    // The text ".writing-" marks an unfinished dump; finding it in a name after a successful run
    // would mean the last step, putting the file in place, had not cleaned up.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".writing-"), std::string::npos) << "left behind: " << entry.path();
}

// A run that fails leaves what it would have replaced as it was, and says nothing on the output.
TEST_F(CliTest, AFailedRunLeavesTheDumpFileAndTheOutputAlone) {
    const fs::path out = dir / "kept.json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the program starts.
    std::ofstream(out) << "earlier";
    // The first line succeeds and the second fails, so one dump has already been taken when the
    // run breaks off. That is the case in which part of a result could leak out.
    const std::string script = file("bad.txt", "dump first\ntap-object no-such-object\n");
    const Result toFile = cli("run level01 --script " + script + " --dump " + out.string());
    EXPECT_NE(toFile.code, 0);
    EXPECT_EQ(read(out), "earlier");
    const Result toOutput = cli("run level01 --script " + script);
    EXPECT_NE(toOutput.code, 0);
    EXPECT_EQ(toOutput.out, "");
    EXPECT_THAT(toOutput.err, HasSubstr("no-such-object"));
    EXPECT_NE(cli("run level01 --dump " + dir.string()).code, 0) << "a folder is no place for a dump";
}

TEST_F(CliTest, RunPlaysAScriptAndDumpsTheSameStateEveryTime) {
    // The value of a string store-set runs to the end of its line, which is why "hello there"
    // keeps its space. The two dumps frame the commands between them, so the late one shows their
    // combined effect.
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
    // Two runs with the same seed and script write to separate files, so that their hashes can be
    // compared at the end.
    const std::string dumpA = (dir / "a.json").string(), dumpB = (dir / "b.json").string();
    const Result a = cli("run objects_and_hooks --seed 7 --script " + script + " --dump " + dumpA);
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_THAT(a.err, HasSubstr("seed 7"));
    const Result b = cli("run objects_and_hooks --seed 7 --script " + script + " --dump " + dumpB);
    ASSERT_EQ(b.code, 0) << b.err;

    const nlohmann::json dumps = nlohmann::json::parse(read(dumpA));
    // Exactly the two dumps the script asks for: a script that takes its own dumps gets no closing
    // one added.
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
    // Equal hashes across the two runs show that the same seed and script lead to the same state.
    // The check after it rules out a hash that is simply constant.
    EXPECT_EQ(again[1]["hash"], late["hash"]);
    EXPECT_NE(early["hash"], late["hash"]);
}

TEST_F(CliTest, RunWithoutAScriptDumpsToStdoutAndAStoreFileOutlivesTheRun) {
    // The "saves" folder does not exist yet; the run has to create it along with the file.
    const std::string store = (dir / "saves" / "store.json").string();
    const Result first = cli("run objects_and_hooks --frames 4 --store " + store + " --script " +
                             file("set.txt", "store-set Hints int 5\n"));
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_TRUE(fs::exists(store));

    // This run has no script, so the 5 found below can come from nowhere but the store file.
    // Without a script and without --dump, one closing dump goes to standard output.
    const Result second = cli("run objects_and_hooks --frames 4 --store " + store);
    ASSERT_EQ(second.code, 0) << second.err;
    const nlohmann::json dumps = nlohmann::json::parse(second.out);
    ASSERT_EQ(dumps.size(), 1u);
    // The option counts the frame after loading as one of its four. The script command does not:
    // in the test above, "frames 2" led to frame 3.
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
        // Names the row in failure output; the checks below do not stop the loop, so several rows
        // can fail in one go.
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
    // Findings go to standard output as file, object path, field and reason. The newline at the
    // end of the expected text pins the end of the message, so extra words after it would fail.
    EXPECT_THAT(r.out, HasSubstr("scenes/lights.json: camera: components.Camera.depth: expected a whole number, found a string\n"));
    EXPECT_THAT(r.out, HasSubstr("scenes/lights.json: camera: components.Camera.zoom: Camera has no field \"zoom\"\n"));
    EXPECT_THAT(r.out, HasSubstr("scenes/lights.json: board/cell: components[0].type: unknown component type \"Mystery\"\n"));
    EXPECT_THAT(r.out, HasSubstr("templates/LoopB.json: loop/inner/back: template: template cycle: LoopA -> LoopB -> LoopA\n"));
    EXPECT_THAT(r.out, HasSubstr("torn.json: line 3, column 38: syntax error"));
    // The total also covers findings that are not spelled out above, so a fault added to the
    // fixture or taken from it changes this number.
    EXPECT_THAT(r.out, HasSubstr("11 problems in "));

    // The counterpart to the broken fixture: a scene using a template that resolves must give exit
    // code 0, which a validate that rejects everything would not.
    fs::create_directories(dir / "clean" / "templates");
    file("clean/templates/Dot.json", R"({ "name": "Dot", "children": [ { "name": "d" } ] })");
    file("clean/one.json", R"({ "objects": [ { "name": "x", "template": "Dot" } ] })");
    const Result clean = cli("validate " + (dir / "clean").string());
    EXPECT_EQ(clean.code, 0) << clean.out;
    EXPECT_THAT(clean.out, HasSubstr("0 problems"));
}

TEST_F(CliTest, ValidateRefusesABlackHolePointWithoutItsHoleOrWithoutAStep) {
    fs::create_directories(dir / "holes" / "scenes");
    // Three points under one hole: "lost" has a step but no center, "flat" has a center but a step
    // of -1, and "fine" has both. The total of two below shows that "fine" is not reported.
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

namespace {

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Values that parse in form but exceed a limit must be turned down as malformed input, with code 2
// and an empty output, instead of being clipped or wrapped.
TEST_F(CliTest, OutOfBoundNumbersAndTextThatIsNotUtf8AreRefusedBeforeTheRun) {
    struct Case {
        const char* name;
        std::string args;
        std::string message;
    };
    // Writes the script and returns the whole argument string for it, so a row in the table needs
    // just a file name and the text.
    auto script = [&](const std::string& name, const std::string& text) { return "run objects_and_hooks --script " + file(name, text); };
    // Several rows sit just past an edge: 18446744073709551615 is the largest unsigned 64-bit
    // number, and 10000001 is one frame over the bound. The limit on seconds follows from the
    // limit on frames: 10000000 frames at 60 a second are 166666.67 s, cut to 166666. An int ends
    // at 2147483647 and a float near 3.4e38. The byte c3 opens a two-byte UTF-8 character whose
    // second byte is not there, and ff cannot occur in UTF-8 at all.
    const Case cases[] = {
        {"a seed beyond 64 bits", "run objects_and_hooks --seed 18446744073709551616", "--seed expects a whole number from 0 to 18446744073709551615"},
        {"a solve seed beyond 64 bits", "solve level01 --seed 18446744073709551616", "--seed expects a whole number"},
        {"too many frames as an option", "run objects_and_hooks --frames 10000001", "--frames expects a whole number from 0 to 10000000"},
        {"too many frames in a script", script("f.txt", "frames 999999999\n"), "f.txt:1: \"999999999\" is not a frame count from 0 to 10000000"},
        {"seconds beyond any frame count", script("s.txt", "seconds 1e300\n"), "s.txt:1: \"1e300\" is not a number of seconds from 0 to 166666"},
        {"a settle bound beyond the frame bound", script("t.txt", "settle 20000000\n"), "t.txt:1: \"20000000\" is not a frame count from 1 to 10000000"},
        {"a tap far off the board", script("p.txt", "tap 1e300 0\n"), "p.txt:1: \"1e300\" is off the board"},
        {"a drag of too many frames", script("d.txt", "drag 0 0 1 1 99999999\n"), "d.txt:1: \"99999999\" is not a frame count"},
        {"a screen drag off the screen", script("g.txt", "drag-screen 0.5 0.5 0.5 7\n"), "g.txt:1: \"7\" is not a screen fraction from 0 to 1"},
        {"an int beyond int", script("i.txt", "store-set K int 3000000000\n"), "i.txt:1: \"3000000000\" is not an int"},
        {"a float beyond float", script("x.txt", "store-set X float 1e39\n"), "x.txt:1: \"1e39\" is not a float"},
        {"a store string that is not UTF-8", script("u.txt", "store-set Name string caf\xc3\n"), "u.txt:1: the line is not valid UTF-8"},
        {"a dump label that is not UTF-8", script("l.txt", "dump \xff\xfe\n"), "l.txt:1: the line is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = cli(c.args);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST_F(CliTest, PathsThatAreNotRegularFilesAreRefusedInOneLineAndLeftAsTheyWere) {
    fs::create_directories(dir / "saves");
    // Stands in for a user's data: the folder is offered as a store and as a script, and
    // afterwards this file must be unchanged.
    file("saves/precious.txt", "keep me");
    // Mode 0600 lets the owner read and write, so a refusal is due to the kind of file and not to
    // its permissions.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string args;
        std::string message;
    };
    const std::string pipe = (dir / "pipe").string();
    const Case cases[] = {
        {"a directory as the store", "run objects_and_hooks --store " + (dir / "saves").string(), "saves is a directory, not a file"},
        // Reading a FIFO would block for ever, reading /dev/zero would never end.
        {"a FIFO as the store", "run objects_and_hooks --store " + pipe, "pipe is a FIFO, not a file"},
        {"a directory as the script", "run objects_and_hooks --script " + (dir / "saves").string(), "cannot read the script " + (dir / "saves").string() + ": it is a directory"},
        {"a device as the script", "run objects_and_hooks --script /dev/zero", "cannot read the script /dev/zero: it is a device"},
        {"a FIFO as the script", "run objects_and_hooks --script " + pipe, "it is a FIFO"},
        {"a missing content folder", "run objects_and_hooks --content " + (dir / "nowhere").string(), "nowhere is not a readable directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = cli(c.args);
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        // The message must be exactly one line, with its closing newline.
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_EQ(read(dir / "saves" / "precious.txt"), "keep me");
    // The iterator does not descend into subfolders, so a distance of 1 means that precious.txt is
    // the sole entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "saves"), fs::directory_iterator()), 1) << "nothing was added beside it";
    // Saving by putting a new file in the old one's place would have turned the pipe into a
    // regular file.
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
}

TEST_F(CliTest, AScriptedKeyKeepsTheProgressAndAFreshStoreFolderGetsTheFirstAnalyticsLines) {
    // A level start reports to analytics in the very first frame, before anything is saved.
    const std::string store = (dir / "fresh" / "store.json").string();
    // The "fresh" folder does not exist beforehand, and analytics may be the first to write there,
    // so the folder has to be made by whoever comes first.
    const Result first = cli("run level01 --frames 3 --store " + store + " --script " + file("set.txt", "store-set Level int 5\n"));
    ASSERT_EQ(first.code, 0) << first.err;
    // The analytics file is kept beside the store file, in the folder that --store names.
    EXPECT_THAT(read(dir / "fresh" / "analytics.jsonl"), HasSubstr("\"status\":\"start\""));
    // The first start writes Level as 1, as the level code test below expects. Finding 5 here
    // therefore shows that a second start leaves saved values alone.
    const Result second = cli("run level01 --frames 1 --store " + store);
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(nlohmann::json::parse(second.out)[0]["store"]["int"]["Level"], 5);
}

TEST_F(CliTest, ASceneThatCannotBeBuiltAsWrittenFailsTheRunAndValidate) {
    fs::create_directories(dir / "content" / "templates");
    // LoopA holds LoopB and LoopB holds LoopA, so expanding either one would go on without end
    // unless the cycle is noticed.
    file("content/templates/LoopA.json", R"({ "name": "LoopA", "children": [ { "name": "inner", "template": "LoopB" } ] })");
    file("content/templates/LoopB.json", R"({ "name": "LoopB", "children": [ { "name": "back", "template": "LoopA" } ] })");
    file("content/loop.json", R"({ "objects": [ { "name": "loop", "template": "LoopA" } ] })");
    // 20,000 objects each the only child of the one before.
    std::string deep;
    // Each pass opens an object and its list of children, and the second loop closes them again.
    // Both must run the same number of times, or the file would fail as a syntax error before its
    // depth is looked at.
    for (int i = 0; i < 20000; ++i) deep += R"({ "name": "n", "children": [ )";
    deep += R"({ "name": "leaf" })";
    for (int i = 0; i < 20000; ++i) deep += " ] }";
    file("content/deep.json", R"({ "objects": [ )" + deep + " ] }");
    {
        // The padding alone is 8 * 1048576 + 1 = 8388609 characters, one more than 8 MiB, so the
        // file is over the limit whatever surrounds it. The inner block closes the stream, which
        // puts the text on disk before the first run.
        std::ofstream big(dir / "content" / "big.json");
        big << R"({ "objects": [ { "name": "pad", "tag": ")" << std::string((size_t{8} << 20) + 1, 'x') << R"(" } ] })";
    }
    struct Case {
        const char* scene;
        std::string message;
    };
    const Case cases[] = {
        {"loop", "scene \"loop\" cannot be built as written: templates/LoopB.json: loop/inner/back: template: template cycle: LoopA -> LoopB -> LoopA"},
        {"deep", "cannot be built as written: deep.json: n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n: children: objects are nested more than 100 deep"},
        {"big", "big.json: is larger than 8 MiB, the most a content file may hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const Result r = cli(std::string("run ") + c.scene + " --content " + (dir / "content").string());
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_TRUE(r.out.empty()) << "no dump of a scene that is not there";
    }
    // The same folder gives 1 here where run gave 3: validate could do its work, and the faults
    // are its findings. One bad file does not keep it from reporting the others.
    const Result validate = cli("validate " + (dir / "content").string());
    EXPECT_EQ(validate.code, 1);
    EXPECT_THAT(validate.out, HasSubstr("children: objects are nested more than 100 deep"));
    EXPECT_THAT(validate.out, HasSubstr("big.json: is larger than 8 MiB"));
}

TEST_F(CliTest, ASearchCutShortByTimeSaysTheTimeItWasGiven) {
    // The limit must come back as it was given; rounded to two decimals it would read as 0. The
    // request itself is well formed, so giving up ends with 1 and not 2.
    const Result r = cli("solve level19 --max-seconds 0.001");
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("gave up after 0.001 s (--max-seconds)"));
}

TEST_F(CliTest, ALevelCodeRoundTripsThroughItsSceneFileAndItsSolutionWinsWithoutTouchingProgress) {
    const Result encoded = cli("level encode level11");
    ASSERT_EQ(encoded.code, 0) << encoded.err;
    // The code is the first line of the output; the newline is cut off so that the code can be put
    // into the next commands.
    const std::string code = encoded.out.substr(0, encoded.out.find('\n'));
    EXPECT_LT(code.size(), 200u);
    const std::string scene = (dir / "made.json").string();
    const Result decoded = cli("level decode " + code + " --out " + scene);
    ASSERT_EQ(decoded.code, 0) << decoded.err;
    EXPECT_THAT(decoded.err, ::testing::Not(HasSubstr("hint"))) << "an unproven code has no hint to write";
    // The scene written from the code codes back to the same code.
    const Result again = cli("level encode " + scene);
    ASSERT_EQ(again.code, 0) << again.err;
    // Comparing the complete outputs shows that decoding lost nothing the code can express.
    EXPECT_EQ(again.out, encoded.out);

    // What solve writes to win.txt is a script in the form that run reads, so the solution is
    // played below exactly as it was found.
    const Result solved = cli("solve --code " + code + " --jobs 1 --out " + (dir / "win.txt").string());
    ASSERT_EQ(solved.code, 0) << solved.err;
    EXPECT_THAT(solved.err, HasSubstr("solved, 5 moves"));
    // The analyser measures the code's level as it measures the shipped one.
    const Result measured = cli("analyze --code " + code + " --json --walks 20");
    // Both calls get the same options and leave the seed at its default, so even a figure drawn
    // from random walks, such as randomMedian, can be compared for equality.
    const Result shipped = cli("analyze level11 --json --walks 20");
    ASSERT_EQ(measured.code, 0) << measured.err;
    ASSERT_EQ(shipped.code, 0) << shipped.err;
    for (const char* figure : {"par", "shortestWins", "winningBoards", "trapShare", "randomMedian", "states"})
        EXPECT_EQ(nlohmann::json::parse(measured.out)[0][figure], nlohmann::json::parse(shipped.out)[0][figure]) << figure;
    const Result won = cli("run --code " + code + " --script " + (dir / "win.txt").string() + " --store " + (dir / "store.json").string());
    ASSERT_EQ(won.code, 0) << won.err;
    // The last dump is copied by value, because the parsed list is a temporary that is gone after
    // this statement; a reference to its element would dangle.
    const nlohmann::json dump = nlohmann::json::parse(won.out).back();
    EXPECT_EQ(dump["playState"]["Win"], true);
    // A made level's win leaves the catalogue's progress as the first start wrote it.
    for (const auto& [type, keys] : dump["store"].items())
        for (const auto& [key, value] : keys.items()) EXPECT_THAT(key, ::testing::Not(::testing::MatchesRegex(".*[0-9]+.*"))) << type;
    EXPECT_EQ(dump["store"]["int"]["Level"], 1);
}

TEST_F(CliTest, ABadLevelCodeIsOneLineAndWritesNothing) {
    const std::string code = cli("level encode level08").out.substr(0, 90);
    const std::string out = (dir / "level.json").string();
    // In turn: five characters cut off, one character too many, plain text, and a code with an
    // asterisk in it. The last is put in single quotes so that a shell passes it on unexpanded.
    for (const std::string& bad : {code.substr(0, code.size() - 5), code + "A", std::string("not-a-code"), "'" + code.substr(0, 20) + "*'"}) {
        SCOPED_TRACE(bad);
        const Result r = cli("level decode " + bad + " --out " + out);
        EXPECT_EQ(r.code, 2);
        EXPECT_THAT(r.err, HasSubstr("level code"));
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
        // The code has to be checked in full before the output file is opened, or a refused code
        // would leave an empty or partial scene behind.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(cli("run --code " + bad).code, 2);
    }
    // A level the palette cannot express is named with the reason.
    const Result notALevel = cli("level encode MainMenu");
    // MainMenu is a scene that exists but does not fit the format, so the answer is 1; the unknown
    // subcommand below is a usage error and gives 2.
    EXPECT_EQ(notALevel.code, 1);
    EXPECT_THAT(notALevel.err, HasSubstr("cannot be written as a level code"));
    EXPECT_EQ(cli("level frobnicate").code, 2);
}

// The script presses the editor's buttons with tap-ui and places pieces with tap on the board.
// Undo followed by Redo must bring back the piece placed last, or the proof would run on a
// different board. The three dumps are taken after the refused placement, after the proof and
// after sharing, and are read below in that order.
TEST_F(CliTest, ALevelBuiltByTapsInTheEditorIsProvenSharedAndItsCodeIsWonAtPar) {
    // A caster, a mirror to turn and a lamp to its left facing west, and a blob wanting red.
    const std::string build = file("build.txt",
                                   "tap-ui Interface/Hud/Share\n"  // nothing proven yet: refused
                                   "tap-ui Interface/Hud/Pick0\ntap 0.5 -3\n"
                                   "tap-ui Interface/Hud/Pick1\ntap 0.5 0\n"
                                   // A black hole whose left point would lie on the mirror: the layout rule says no.
                                   "tap-ui Interface/Hud/Pick6\ntap 0.5 1\ndump overlap\n"
                                   "tap-ui Interface/Hud/Pick4\ntap -1.5 0\n"
                                   "tap-ui Interface/Hud/Turn\ntap-ui Interface/Hud/Turn\ntap-ui Interface/Hud/Colour\n"
                                   "tap-ui Interface/Hud/Pick11\ntap -1.5 1.2\n"
                                   "tap-ui Interface/Hud/Undo\ntap-ui Interface/Hud/Redo\n"
                                   "tap-ui Interface/Hud/Prove\nframes 2\ndump proved\n"
                                   "tap-ui Interface/Hud/Share\nframes 2\ndump shared\n");
    const std::string store = (dir / "store.json").string();
    const Result made = cli("run Editor --script " + build + " --store " + store);
    ASSERT_EQ(made.code, 0) << made.err;
    const nlohmann::json dumps = nlohmann::json::parse(made.out);
    const auto status = [&](const nlohmann::json& dump) { return fieldsOf(dump, "Interface/Top/Status", "Text")["text"].get<std::string>(); };
    EXPECT_THAT(status(dumps[0]), HasSubstr("overlaps"));
    EXPECT_THAT(status(dumps[1]), HasSubstr("can be won in 1 moves"));
    EXPECT_THAT(status(dumps[2]), HasSubstr("Shared"));
    // The store was new and one level was shared, so the MyLevels string is that level's code and
    // nothing else; the next check compares it with the text shown on screen.
    const std::string code = dumps[2]["store"]["string"]["MyLevels"].get<std::string>();
    EXPECT_EQ(fieldsOf(dumps[2], "Interface/Top/Code", "Text")["text"], "?play=" + code);

    // Its scene, written from the code, carries the hint the proof made: one step, turning the
    // mirror, placed before the level manager that reads it.
    const std::string scene = (dir / "shared.json").string();
    const Result decoded = cli("level decode " + code + " --out " + scene);
    ASSERT_EQ(decoded.code, 0) << decoded.err;
    EXPECT_THAT(decoded.err, HasSubstr("par 1, with its hint"));
    std::ifstream written(scene);
    const nlohmann::json objects = nlohmann::json::parse(written)["objects"];
    // Returns an iterator, so that the position in the list can be compared as well as the
    // content. An object without a name is read as having an empty one and does not match.
    const auto named = [&](const char* name) {
        return std::find_if(objects.begin(), objects.end(), [&](const nlohmann::json& o) { return o.value("name", "") == name; });
    };
    const auto hints = named("Hints");
    // An ASSERT and not an EXPECT, because the iterator is dereferenced further down.
    ASSERT_NE(hints, objects.end()) << "no hint in the decoded scene";
    // Subtracting the start of the list turns the iterators into indexes; a smaller index means
    // the object comes earlier in the scene file.
    EXPECT_LT(hints - objects.begin(), named("LevelManager") - objects.begin());
    ASSERT_EQ((*hints)["children"].size(), 1u);
    // A reference is written as "@", the object's name, ":" and a component type, like
    // "@hole:BlackHole" in the validate test. Ending at the colon keeps a name such as "mirror-20"
    // from matching.
    EXPECT_THAT((*hints)["children"][0]["components"][0]["monitoringObstacle"].get<std::string>(), HasSubstr("@mirror-2:"));

    // The shared code, opened afresh, is won in its par of one move and says so.
    const std::string win = file("win.txt", "settle\ntap 0.5 0\nsettle\nseconds 3\n");
    // The tap at (0.5, 0) hits the spot where the build script put the mirror, and that single
    // turn is the whole solution. The three seconds after it give the end screen time before the
    // closing dump.
    const Result won = cli("run --code " + code + " --script " + win);
    ASSERT_EQ(won.code, 0) << won.err;
    const nlohmann::json end = nlohmann::json::parse(won.out).back();
    EXPECT_EQ(end["playState"]["Win"], true);
    // The escape is the middle dot between the two figures. One move must read "1 move" in the
    // singular.
    EXPECT_EQ(fieldsOf(end, "LevelShell/Interface/EndScreen/Overlay/Moves", "Text")["text"], "1 move \u00b7 par 1");
}

// The analyser and the layout rule: usage errors, the JSON a generator reads, the curve picture,
// and layout findings held apart from the problems that fail `validate`.
TEST_F(CliTest, AnalyzeRefusesBadArgumentsWithTheReason) {
    // A number is looked up in the catalogue and another word is taken as a scene name, which is
    // why 999 and no_such_scene fail with different messages but the same code 3.
    const struct {
        const char* args;
        int code;
        const char* message;
    } cases[] = {
        {"analyze", 2, "which level?"},
        {"analyze 3 --all", 2, "give a LEVEL, --all or --code, only one"},
        {"analyze --code nonsense", 2, "not a level code"},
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

TEST_F(CliTest, AnalyzeJsonCarriesTheFiguresAndThePlotIsAPng) {
    const fs::path plot = dir / "curve.png";
    const Result r = cli("analyze 4 --json --seed 3 --plot " + plot.string());
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json levels = nlohmann::json::parse(r.out);
    // Even for one level the output is a list, so a reader handles --all and a single level in the
    // same way.
    ASSERT_EQ(levels.size(), 1u);
    const nlohmann::json& level = levels[0];
    EXPECT_EQ(level["level"], 4);
    EXPECT_EQ(level["scene"], "level04");
    EXPECT_EQ(level["par"], 2);
    // For these fields it is enough that they are present, since a generator reads them by name;
    // the values this test does fix are checked separately.
    for (const char* field : {"shortestWins", "winningBoards", "orderMatters", "trapShare", "randomMedian", "randomMean",
                              "deadPieces", "mechanics", "routeColours", "introduces", "states", "complete"})
        EXPECT_TRUE(level.contains(field)) << field;
    EXPECT_EQ(level["complete"], true);
    // The value is searched as text, so the check holds wherever "switch" stands in the list.
    EXPECT_THAT(level["mechanics"].dump(), HasSubstr("switch"));
    // The same seed, the same figures.
    const Result again = cli("analyze 4 --json --seed 3");
    EXPECT_EQ(nlohmann::json::parse(again.out)[0]["randomMean"], level["randomMean"]);
    // A PNG file starts with the byte 0x89 followed by the letters "PNG", so the comparison begins
    // at index 1.
    EXPECT_EQ(read(plot).substr(1, 3), "PNG");

    const Result table = cli("analyze 4");
    ASSERT_EQ(table.code, 0) << table.err;
    EXPECT_THAT(table.out, HasSubstr("level04"));
}

TEST_F(CliTest, AnalyzeSaysABoundAndMarksTheFiguresIncomplete) {
    // Reaching the state bound is not a failure: the exit code stays 0, unlike a solve that runs
    // out of time. The notice goes to the error stream, so standard output remains JSON that can
    // be parsed.
    const Result r = cli("analyze 12 --json --max-states 20");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)[0]["complete"], false);
    EXPECT_THAT(r.err, HasSubstr("stopped at 20 states (--max-states)"));
}

// Problems counted in validate's last line.
int problemCount(const std::string& out) {
    // Starting at size - 2 steps over the closing newline, so the search finds the one before the
    // last line. For "a\n3 problems in x\n", 18 characters long, it starts at index 16 and finds
    // the newline at index 1.
    const size_t line = out.rfind('\n', out.size() - 2);
    // atoi begins just after that newline, or at 0 when there is a single line, and stops at the
    // first character that is not a digit: the example gives 3.
    return std::atoi(out.c_str() + (line == std::string::npos ? 0 : line + 1));
}

// A four-way mirror next to each caster: its dial is drawn over the caster. Plain validate shows
// the findings as warnings that fail nothing; --layout counts them as problems.
TEST_F(CliTest, ValidateLayoutFindingsNameTheFileBothObjectsAndWhere) {
    const fs::path content = dir / "content";
    fs::create_directories(content / "scenes");
    // The scene is validated together with the shipped templates but without the shipped scenes,
    // so the layout warnings counted below come from this small folder.
    fs::copy(fs::path(HALFLIGHT_CONTENT_DIR) / "templates", content / "templates", fs::copy_options::recursive);
    fs::copy_file(fs::path(ANALYSIS_FIXTURES) / "order_free.json", content / "scenes" / "order_free.json");
    // Kept without prefix or newline, so that the two outputs can be told apart by what surrounds
    // it.
    const std::string finding =
        "scenes/order_free.json: turn-left: layout: the four-way dial of \"turn-left\" is drawn over \"left\" at (-2, -3)";

    const Result plain = cli("validate " + content.string());
    EXPECT_THAT(plain.out, HasSubstr("warning: " + finding + "\n"));
    EXPECT_THAT(plain.out, HasSubstr("and 2 layout warnings"));

    const Result counted = cli("validate " + content.string() + " --layout");
    EXPECT_EQ(counted.code, 1);
    // The newline in front requires the finding to start its line, which rules out the "warning: "
    // prefix of the plain output.
    EXPECT_THAT(counted.out, HasSubstr("\n" + finding + "\n"));
    // Compares the difference and not a fixed total: the two layout warnings must move into the
    // problem count, whatever else the folder reports.
    EXPECT_EQ(problemCount(counted.out), problemCount(plain.out) + 2) << plain.out << counted.out;
}

// The shipped catalogue keeps every rule it must to be played; its layout findings are warnings
// until the levels are laid out again.
TEST_F(CliTest, ValidatePassesTheShippedContentWithItsLayoutFindingsAsWarnings) {
    // Without a folder argument, validate checks the shipped content.
    const Result r = cli("validate");
    EXPECT_EQ(r.code, 0) << r.out;
    // Whichever levels still have findings (the remade ones have none), each is only a warning.
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find(": layout: ") != std::string::npos) {
            // rfind with position 0 can match at the very start and nowhere else, so this tests
            // whether the line begins with the prefix.
            EXPECT_EQ(line.rfind("warning: ", 0), 0u) << line;
        }
}

}  // namespace
