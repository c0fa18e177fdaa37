// Starts the real game in a window, clicks with xdotool as a player would and checks the
// screenshots: a button that hides a signal disc, a mirror that turns and moves its beam, and the
// level's undo and restart buttons that bring the beam back.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/render/gl/PngFile.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

bool waitForFile(const fs::path& path, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        std::error_code ec;
        if (fs::exists(path, ec) && fs::file_size(path, ec) > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

Rgb pixel(const fs::path& png, int x, int y) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!engine::readPng(png.string(), rgba, w, h) || x >= w || y >= h) return {-1, -1, -1};
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

int sh(const std::string& command) { return std::system(command.c_str()); }

// Runs this very test again inside a virtual X server when there is no display; true when the
// caller should go on (a display is there).
bool needDisplay(const char* testName) {
    if (std::getenv("DISPLAY")) return true;
    if (sh("command -v xvfb-run >/dev/null 2>&1") != 0) {
        std::printf("skipped: no X display and xvfb-run is not installed; the desktop test needs one\n");
        return false;
    }
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const int status = sh("xvfb-run -a -s '-screen 0 720x1280x24' '" + self + "' --gtest_filter=DesktopGame." + testName);
    EXPECT_EQ(status, 0) << "the test failed under xvfb-run (its output is above)";
    return false;
}

// The real game binary on one scene in a 540 x 960 window, with F12 screenshots.
class GameWindow {
public:
    explicit GameWindow(const std::string& scene)
        : dir_(fs::temp_directory_path() / ("halflight-e2e-" + std::to_string(::getpid()) + "-" + scene)), shot_(dir_ / "frame.png") {
        fs::create_directories(dir_);
        game_ = ::fork();
        if (game_ == 0) {
            const std::string store = (dir_ / "store.json").string();
            const std::string shotPath = shot_.string();
            ::execl(HALFLIGHT_GAME_BINARY, HALFLIGHT_GAME_BINARY, "--scene", scene.c_str(), "--window", "540x960", "--store",
                    store.c_str(), "--screenshot", shotPath.c_str(), "--seed", "1", static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    ~GameWindow() {
        if (game_ > 0) {
            ::kill(game_, SIGTERM);
            int status = 0;
            ::waitpid(game_, &status, 0);
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool started() const { return game_ > 0; }
    // Takes a screenshot and returns its path, or an empty path when none came.
    fs::path screenshot() {
        fs::remove(shot_);
        if (sh("xdotool key --window " + window() + " F12") != 0) return {};
        return waitForFile(shot_, std::chrono::seconds(20)) ? shot_ : fs::path{};
    }
    // Screenshots until `holds` is true of one (at most `tries` of them); the last one's path, or
    // an empty path when it never held.
    template <class Holds>
    fs::path waitUntil(Holds holds, int tries = 20) {
        for (int k = 0; k < tries; ++k) {
            const fs::path shot = screenshot();
            if (!shot.empty() && holds(shot)) return shot;
        }
        return {};
    }
    bool click(int x, int y) {
        return sh("xdotool mousemove --window " + window() + " " + std::to_string(x) + " " + std::to_string(y) + " click 1") == 0;
    }

private:
    static std::string window() { return "$(xdotool search --sync --name '^Halflight$' | head -n 1)"; }
    fs::path dir_;
    fs::path shot_;
    pid_t game_ = -1;
};

// A beam's core glows nearly white with its hue; the board around it is deep blue-black.
bool isBeam(Rgb c) { return c.b > 200 && c.g > 150; }

TEST(DesktopGame, ClickingTheButtonHidesTheSignal) {
    if (!needDisplay("ClickingTheButtonHidesTheSignal")) return;
    if (sh("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    GameWindow game("render_showcase");
    ASSERT_TRUE(game.started());

    fs::path shot = game.screenshot();
    ASSERT_FALSE(shot.empty()) << "the game wrote no screenshot";
    // The signal disc sits at the board point (0, -4.5): pixel (270, 750) of a 540 x 960 window.
    const Rgb signal = pixel(shot, 270, 750);
    EXPECT_GT(signal.g, 180);
    EXPECT_GT(signal.b, 180);
    EXPECT_LT(signal.r, 160);

    // The button's centre: canvas (540, 155) of 1080 x 1920, i.e. window pixel (270, 882).
    EXPECT_TRUE(game.click(270, 882));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    shot = game.screenshot();
    ASSERT_FALSE(shot.empty());
    const Rgb hidden = pixel(shot, 270, 750);
    EXPECT_LT(hidden.g, 60) << "the signal should be hidden after the click";
    EXPECT_LT(hidden.b, 80);
}

TEST(DesktopGame, ClickingAMirrorTurnsItAndMovesTheBeam) {
    if (!needDisplay("ClickingAMirrorTurnsItAndMovesTheBeam")) return;
    if (sh("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    GameWindow game("sample_controls");
    ASSERT_TRUE(game.started());

    // The controls sample: the blue beam runs right to the turning mirror "turner" at window
    // pixel (390, 540), which sends it down past (390, 600) to a catcher.
    fs::path shot = game.screenshot();
    ASSERT_FALSE(shot.empty()) << "the game wrote no screenshot";
    EXPECT_TRUE(isBeam(pixel(shot, 390, 600))) << "the beam should run down from the mirror before the click";
    EXPECT_TRUE(isBeam(pixel(shot, 250, 540)));

    EXPECT_TRUE(game.click(390, 540));
    // One frame to route the tap, a few to recast the beams, 0.3 s to fade the old picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    shot = game.screenshot();
    ASSERT_FALSE(shot.empty());
    EXPECT_FALSE(isBeam(pixel(shot, 390, 600))) << "the turned mirror no longer sends the beam down";
    EXPECT_TRUE(isBeam(pixel(shot, 250, 540))) << "the beam still reaches the mirror";
}

TEST(DesktopGame, UndoAndRestartBringTheBeamBackAfterAMirrorTurns) {
    if (!needDisplay("UndoAndRestartBringTheBeamBackAfterAMirrorTurns")) return;
    if (sh("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    GameWindow game("level02");
    ASSERT_TRUE(game.started());

    // Level 2 in a 540 x 960 window: the caster's beam runs up to mirror-a at pixel (95, 390),
    // which sends it left past (20, 390). Undo and Restart sit at the bottom left: canvas
    // (115, 90) and (315, 90) of 1080 x 1920, i.e. window pixels (57, 915) and (157, 915).
    auto beamLeft = [](const fs::path& shot) { return isBeam(pixel(shot, 20, 390)); };
    auto noBeamLeft = [](const fs::path& shot) { return !isBeam(pixel(shot, 20, 390)); };
    ASSERT_FALSE(game.waitUntil(beamLeft).empty()) << "the beam should leave mirror-a to the left at the start";

    EXPECT_TRUE(game.click(95, 390));
    EXPECT_FALSE(game.waitUntil(noBeamLeft).empty()) << "the turned mirror no longer sends the beam left";
    EXPECT_TRUE(game.click(57, 915));
    EXPECT_FALSE(game.waitUntil(beamLeft).empty()) << "undo should turn the mirror back and bring the beam back";

    EXPECT_TRUE(game.click(95, 390));
    EXPECT_FALSE(game.waitUntil(noBeamLeft).empty());
    EXPECT_TRUE(game.click(157, 915));
    EXPECT_FALSE(game.waitUntil(beamLeft).empty()) << "restart should put the board back to its start";
}

}  // namespace
