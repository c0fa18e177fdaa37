// The desktop game quits cleanly: after its last frame the world (its renderer, the GL objects
// and the context) goes while the window system is still up, and the window closes last.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/WindowTestSupport.h"
#include "tests/support/TempFolder.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(DesktopShutdown, TheWorldIsTornDownBeforeTheWindowSystem) {
    const bool display = std::getenv("DISPLAY") != nullptr;
    if (!display && std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no X display and xvfb-run is not installed";
    const testsupport::TempFolder dir(testsupport::currentTestName());
    const fs::path errors = dir / "stderr.txt";
    // The game writes a screenshot after a few frames and quits by itself. What is checked is the
    // order of teardown and a clean exit; the window system's own libraries keep allocations to
    // the end of the process, so a sanitizer build's leak check is left to the window tests.
    const std::string game = e2e::joined({"env ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" '", HALFLIGHT_GAME_BINARY,
                                           "' --scene level01 --window 270x480 --seed 1 --store '", (dir / "store.json").string(),
                                           "' --screenshot '", (dir / "frame.png").string(), "' --screenshot-after 3"});
    const std::string command = e2e::joined({display ? "" : "xvfb-run -a -s '-screen 0 720x1280x24' ", "timeout 120 ", game, " 2>'",
                                             errors.string(), "'"});
    const int status = std::system(command.c_str());
    std::stringstream text;
    text << std::ifstream(errors).rdbuf();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game did not quit cleanly:\n" << text.str();
    EXPECT_TRUE(fs::exists(dir / "frame.png")) << text.str();
    EXPECT_EQ(text.str().find("outlived the desktop shell"), std::string::npos) << text.str();
}

}  // namespace
