// Each folder of cases/ holds `script.txt` and `expect.json`:
//   { "scene": "...", "content": "content" (optional, relative to this folder), "seed": 1,
//     "dumps": { "LABEL": { "KEY": value, ... } } }
// A KEY is "frame", "store.int.Level", "path/of/object.active" (any key of the object's entry)
// or "path/of/object.Type.field" (a field of the object's first component of that type).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A file that can't be opened reads as an empty string, which json::parse then rejects by
// throwing.
std::string read(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
}

// The value the key names in one dump, or null.
json lookup(const json& dump, const std::string& key) {
    if (key == "frame") return dump["frame"];
    if (key.rfind("store.", 0) == 0) {
        // For "store.int.Level" rest is "int.Level": the first dot splits section "int" from name
        // "Level", so a name may itself hold dots. The section must exist in the dump, since
        // indexing a const json by a missing key is undefined.
        const std::string rest = key.substr(6);
        const size_t dot = rest.find('.');
        const json& section = dump["store"][rest.substr(0, dot)];
        return section.contains(rest.substr(dot + 1)) ? section[rest.substr(dot + 1)] : json();
    }
    // "A/B.Text.text" splits into path "A/B" and rest "Text.text"; the cut is at the first dot, so
    // an object whose path has a dot can't be named.
    const size_t dot = key.find('.');
    const std::string path = key.substr(0, dot), rest = key.substr(dot + 1);
    for (const json& object : dump["objects"]) {
        if (object["path"] != path) continue;
        const size_t second = rest.find('.');
        if (second == std::string::npos) return object.contains(rest) ? object[rest] : json();
        // A missing type or field gives null, so an expected null also matches absence.
        for (const json& c : object["components"])
            if (c["type"] == rest.substr(0, second)) return c["fields"].value(rest.substr(second + 1), json());
        return json();
    }
    // A string instead of null makes a mistyped path show up in the failure message and keeps an
    // expected null from matching it.
    return json("(no object " + path + ")");
}

// A failed ASSERT ends the whole test, leaving later cases unrun, while a mismatched value only
// records a failure and goes on.
TEST(GoldenTest, EveryCaseMatchesItsExpectedDump) {
    const fs::path golden = GOLDEN_DIR;
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    int cases = 0;
    for (const auto& entry : fs::directory_iterator(golden / "cases")) {
        if (!entry.is_directory()) continue;
        ++cases;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const json expect = json::parse(read(entry.path() / "expect.json"));
        const fs::path out = tmp / (name + ".json");
        std::string args = "run " + expect["scene"].get<std::string>() + " --seed " + std::to_string(expect.value("seed", 1)) +
                           " --script " + (entry.path() / "script.txt").string() + " --dump " + out.string();
        // The content path is resolved against the golden folder, not the case's own.
        if (expect.contains("content")) args += " --content " + (golden / expect["content"].get<std::string>()).string();
        const testsupport::CliResult run = testsupport::runCli(CLI_PATH, args, tmp.path());
        ASSERT_EQ(run.code, 0) << args << "\n" << run.err;

        const json dumps = json::parse(read(out));
        for (auto want = expect["dumps"].begin(); want != expect["dumps"].end(); ++want) {
            // With no break in the search, the last dump wins when a label repeats.
            const json* dump = nullptr;
            for (const json& d : dumps)
                if (d.value("label", "") == want.key()) dump = &d;
            ASSERT_NE(dump, nullptr) << "no dump labelled " << want.key();
            // Only the listed keys are compared; anything else in the dump may change freely.
            for (auto item = want->begin(); item != want->end(); ++item)
                EXPECT_EQ(lookup(*dump, item.key()), item.value()) << want.key() << ": " << item.key();
        }
    }
    // Without this an empty cases folder would pass.
    EXPECT_GT(cases, 0) << "no golden cases found in " << golden;
}

}  // namespace
