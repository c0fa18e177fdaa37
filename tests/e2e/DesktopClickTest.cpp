// Starts the real game on the render showcase, clicks its button with xdotool and checks the
// screenshots: the cyan signal disc shows before the click and is gone after it.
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

TEST(DesktopGame, ClickingTheButtonHidesTheSignal) {
    if (!std::getenv("DISPLAY")) {
        if (sh("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no X display and xvfb-run is not installed: the desktop test needs one";
        // Run this very test again inside a virtual X server.
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const int status = sh("xvfb-run -a -s '-screen 0 720x1280x24' '" + self +
                              "' --gtest_filter=DesktopGame.ClickingTheButtonHidesTheSignal");
        EXPECT_EQ(status, 0) << "the test failed under xvfb-run (its output is above)";
        return;
    }
    if (sh("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";

    const fs::path dir = fs::temp_directory_path() / ("halflight-e2e-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "frame.png";
    const pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        const std::string store = (dir / "store.json").string();
        const std::string shotPath = shot.string();
        ::execl(HALFLIGHT_GAME_BINARY, HALFLIGHT_GAME_BINARY, "--scene", "render_showcase", "--window", "540x960", "--store",
                store.c_str(), "--screenshot", shotPath.c_str(), "--seed", "1", static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    auto stop = [&] {
        ::kill(game, SIGTERM);
        int status = 0;
        ::waitpid(game, &status, 0);
    };
    const std::string window = "$(xdotool search --sync --name '^Halflight$' | head -n 1)";
    std::this_thread::sleep_for(std::chrono::seconds(2));

    ASSERT_EQ(sh("xdotool key --window " + window + " F12"), 0);
    const bool before = waitForFile(shot, std::chrono::seconds(20));
    if (!before) stop();
    ASSERT_TRUE(before) << "the game wrote no screenshot";
    // The signal disc sits at the board point (0, -4.5): pixel (270, 750) of a 540 x 960 window.
    const Rgb signal = pixel(shot, 270, 750);
    EXPECT_GT(signal.g, 180);
    EXPECT_GT(signal.b, 180);
    EXPECT_LT(signal.r, 160);
    fs::remove(shot);

    // The button's centre: canvas (540, 155) of 1080 x 1920, i.e. window pixel (270, 882).
    EXPECT_EQ(sh("xdotool mousemove --window " + window + " 270 882 click 1"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(sh("xdotool key --window " + window + " F12"), 0);
    const bool after = waitForFile(shot, std::chrono::seconds(20));
    stop();
    ASSERT_TRUE(after);
    const Rgb hidden = pixel(shot, 270, 750);
    EXPECT_LT(hidden.g, 60) << "the signal should be hidden after the click";
    EXPECT_LT(hidden.b, 80);
    fs::remove_all(dir);
}

}  // namespace
