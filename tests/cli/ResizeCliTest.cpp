// A resized screen, through the command-line tool on the game's own content: a level or the map
// started at one size and resized must end up as if it had been started at the new size — the
// same camera, border walls, beams and interface in the dump, and the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ResizeCli : public ::testing::Test {
protected:
    static std::string read(const fs::path& p) { return testsupport::readFile(p); }
    // Runs the CLI verb with a script; the exit status, with stderr kept in `err`.
    int cli(const std::string& verb, const std::string& scene, const std::string& size, const std::string& script,
            const std::string& out) {
        // Drawing talks to the GL driver, whose allocations past exit the leak checker cannot
        // attribute (as for the GL tests); every `run` keeps leak checking.
        const std::string tool = std::string(verb == "screenshot" ? "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " : "") + CLI_PATH;
        const std::string args = verb + " " + scene + " --size " + size + " --script " + tmp.write("s.txt", script).string() +
                                 (verb == "run" ? " --dump " : " --out ") + (dir / out).string();
        return testsupport::runCli(tool, args, dir).code;
    }
    json dump(const std::string& scene, const std::string& size, const std::string& script) {
        EXPECT_EQ(cli("run", scene, size, script + "dump\n", "d.json"), 0) << read(dir / "err");
        const json dumps = json::parse(read(dir / "d.json"), nullptr, false);
        return dumps.is_array() && !dumps.empty() ? dumps.back() : json();
    }

    // What the player sees of each object: where it is, whether it shows, the beam a line draws,
    // an interface element's place and a camera's size.
    static std::map<std::string, std::vector<std::string>> picture(const json& dump) {
        std::map<std::string, std::vector<std::string>> byPath;
        for (const json& o : dump["objects"]) {
            // A hidden object shows nothing, but a hidden interface element still has the place it
            // will show at.
            const bool shown = o["activeInHierarchy"].get<bool>();
            std::string seen = shown ? o["position"].dump() + " shown" : "hidden";
            bool counts = shown;
            for (const json& c : o["components"]) {
                if (c["type"] == "UiRect") {
                    seen += " at " + c["fields"]["anchoredPosition"].dump();
                    counts = true;
                }
                if (!shown) continue;
                if (c["type"] == "LineRenderer") seen += " line " + c["fields"]["positions"].dump();
                if (c["type"] == "Camera") seen += " size " + c["fields"]["orthographicSize"].dump();
            }
            if (!counts) continue;
            // Objects are told apart by name without its number: which pooled piece draws a beam
            // depends on how often the board was recast, and the border's walls share one name.
            std::string path = o["path"].get<std::string>();
            while (!path.empty() && std::isdigit(static_cast<unsigned char>(path.back()))) path.pop_back();
            byPath[path].push_back(seen);
        }
        for (auto& [path, seen] : byPath) std::sort(seen.begin(), seen.end());
        return byPath;
    }

    testsupport::TempFolder tmp{testsupport::currentTestName()};
    const fs::path dir = tmp.path();
};

const char* const kMapVisit = "store-set Tutorial int 1\nstore-set Level int 6\nload MainMenu\n";

struct Case {
    const char* what;
    const char* scene;
    const char* setup;
    const char* from;
    const char* to;
    const char* resize;
};

const Case kCases[] = {
    // Level 7's red beam runs to the left border, so the border's place shows in the beams too.
    {"level, tall to wide", "level07", "", "180x320", "320x180", "resize 320 180\n"},
    {"level, square to narrower than 9:16", "level07", "", "300x300", "180x400", "resize 180 400\n"},
    {"map, wide to narrow", "MainMenu", kMapVisit, "320x180", "180x400", "resize 180 400\n"},
};

TEST_F(ResizeCli, AResizedSceneMatchesOneStartedAtTheNewSize) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const json resized = dump(c.scene, c.from, std::string(c.setup) + "frames 30\n" + c.resize + "frames 60\n");
        const json started = dump(c.scene, c.to, std::string(c.setup) + "frames 90\n");
        const json before = dump(c.scene, c.from, std::string(c.setup) + "frames 90\n");
        ASSERT_TRUE(resized.is_object() && started.is_object() && before.is_object());
        const auto want = picture(started), got = picture(resized);
        ASSERT_NE(picture(before), want) << "the two sizes must look different for the test to mean anything";
        for (const auto& [path, seen] : want) {
            const auto it = got.find(path);
            ASSERT_NE(it, got.end()) << path;
            EXPECT_EQ(it->second, seen) << path;
        }
        EXPECT_EQ(got.size(), want.size());
    }
}

TEST_F(ResizeCli, AResizedSceneDrawsThePictureOfOneStartedAtTheNewSize) {
    for (const Case& c : {kCases[0]}) {
        SCOPED_TRACE(c.what);
        const int status = cli("screenshot", c.scene, c.from, std::string(c.setup) + c.resize + "frames 60\n", "resized.png");
        if (status != 0 && read(dir / "err").find("GL") != std::string::npos)
            GTEST_SKIP() << "no offscreen GL on this machine: " << read(dir / "err");
        ASSERT_EQ(status, 0) << read(dir / "err");
        ASSERT_EQ(cli("screenshot", c.scene, c.to, std::string(c.setup) + "frames 60\n", "started.png"), 0) << read(dir / "err");
        const std::string resized = read(dir / "resized.png"), started = read(dir / "started.png");
        EXPECT_FALSE(resized.empty());
        EXPECT_TRUE(resized == started) << "the pictures differ";
    }
}

// Dialogs opened after a small resize (settings, the quit question, the end screen) are laid out
// as in a window started at the new size: every element in its place, none collapsed onto another.
TEST_F(ResizeCli, DialogsOpenedAfterAResizeAreLaidOutAsAtTheNewSize) {
    const std::string play =
        "tap-ui LevelShell/Interface/Hud/SettingsButton\nframes 20\ndump settings\n"
        "tap-ui LevelShell/Interface/Settings/Panel/Close\nframes 5\nkey Escape\nframes 10\ndump quit\n"
        "tap-ui LevelShell/Interface/Quit/Dialog/Stay\nframes 5\ntap 0.5 -2\nseconds 4\ndump end\n";
    auto dumps = [&](const std::string& size, const std::string& script) {
        EXPECT_EQ(cli("run", "level01", size, script, "d.json"), 0) << read(dir / "err");
        return json::parse(read(dir / "d.json"), nullptr, false);
    };
    const json resized = dumps("540x960", "frames 30\nresize 560 980\nframes 10\n" + play);
    const json started = dumps("560x980", "frames 40\n" + play);
    ASSERT_TRUE(resized.is_array() && started.is_array());
    ASSERT_EQ(resized.size(), 3u);
    ASSERT_EQ(started.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(resized[k].value("label", ""));
        const auto want = picture(started[k]), got = picture(resized[k]);
        for (const auto& [path, seen] : want) {
            if (path.find("/Interface/") == std::string::npos) continue;
            const auto it = got.find(path);
            ASSERT_NE(it, got.end()) << path;
            EXPECT_EQ(it->second, seen) << path;
        }
    }
}

}  // namespace
