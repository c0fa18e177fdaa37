// Starts the real game in a window, clicks with xdotool as a player would and checks the
// screenshots: a button that hides a signal disc, a mirror that turns and moves its beam, the
// level map scrolled by dragging and a stamp clicked, a level's undo and restart buttons bringing a
// beam back, and a level whose beam follows the border out when the window is resized. Every wait
// is for something to show.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/e2e/WindowTestSupport.h"
#include "tests/support/TempFolder.h"
#include "engine/render/gl/PngFile.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALFLIGHT_CLANG_ASAN 1
#endif
#endif
#ifndef HALFLIGHT_CLANG_ASAN
#define HALFLIGHT_CLANG_ASAN 0
#endif

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

// Polls until the game has finished writing `path`: it reads as a whole picture.
bool waitForPng(const fs::path& path, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        std::error_code ec;
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (fs::exists(path, ec) && engine::readPng(path.string(), rgba, w, h) && w > 0 && h > 0) return true;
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

// The first line a command prints, or "" when it printed nothing or failed.
std::string firstLine(const std::string& command) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    char line[256] = {};
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    if (!got) return {};
    std::string out = line;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// Reads the file until it holds `text` or `limit` runs out (a limit of 0 reads it once).
bool fileContains(const fs::path& path, const std::string& text, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::stringstream s;
        s << std::ifstream(path).rdbuf();
        if (s.str().find(text) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

using e2e::glDriverLibraries;

// The real game binary on one scene in a 540 x 960 window, with F12 screenshots. Its log goes to
// a file, so the test can wait for what the game says it has done.
class GameWindow {
public:
    // `storeJson`, when given, is the settings file the game starts from. With `frameLog` the
    // game logs each second how many frames it drew (see frameCounts).
    // `code`, when given, is a shared level the game opens in place of `scene`.
    explicit GameWindow(const std::string& scene, const std::string& storeJson = "", bool frameLog = false, const std::string& code = "")
        : folder_("e2e-" + scene + (code.empty() ? "" : "-code")), dir_(folder_.path()), shot_(dir_ / "frame.png") {
        if (!storeJson.empty()) std::ofstream(dir_ / "store.json") << storeJson;
        const std::string store = (dir_ / "store.json").string();
        const std::string shotPath = shot_.string();
        const std::string log = (dir_ / "game.log").string();
        // Leaks inside the window system's own libraries are theirs; anything of ours still fails.
        const std::string lsan = e2e::joined({"suppressions=", HALFLIGHT_LSAN_SUPPRESSIONS, ":print_suppressions=0"});
        const std::string preload = glDriverLibraries();
        game_ = ::fork();
        if (game_ == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            ::setenv("LSAN_OPTIONS", lsan.c_str(), 1);
            if (!preload.empty()) ::setenv("LD_PRELOAD", preload.c_str(), 1);
            std::vector<std::string> args{HALFLIGHT_GAME_BINARY, "--scene", scene, "--window", "540x960", "--store", store,
                                          "--screenshot", shotPath, "--seed", "1", "--frame-log", frameLog ? "1" : "0"};
            if (!code.empty()) args.insert(args.end(), {"--code", code});
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(HALFLIGHT_GAME_BINARY, argv.data());
            std::_Exit(127);
        }
    }
    // The frames drawn in each whole second so far, from the game's log.
    std::vector<int> frameCounts() const {
        std::vector<int> counts;
        std::ifstream in(dir_ / "game.log");
        std::string line;
        while (std::getline(in, line)) {
            int drawn = 0, stepped = 0;
            const size_t at = line.find("frames drawn ");
            if (at != std::string::npos && std::sscanf(line.c_str() + at, "frames drawn %d of %d", &drawn, &stepped) == 2)
                counts.push_back(drawn);
        }
        return counts;
    }
    // Polls the log until it holds `seconds` whole seconds after the first `skip`.
    std::vector<int> waitForSeconds(size_t skip, size_t seconds, std::chrono::seconds limit) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::vector<int> counts;
        while (std::chrono::steady_clock::now() < end) {
            counts = frameCounts();
            if (counts.size() >= skip + seconds) return std::vector<int>(counts.begin() + static_cast<long>(skip), counts.begin() + static_cast<long>(skip + seconds));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }
    // Every test ends with the game quitting cleanly: in a sanitizer build a leak or an error
    // found at exit fails the test that ran it.
    ~GameWindow() {
        const bool running = game_ > 0;
        const int status = stop();
        if (running && status != 0) ADD_FAILURE() << "the game exited with " << status << " when asked to quit:\n" << log();
    }
    // Waits until the game has drawn its first frame and its window can be found.
    bool started() {
        if (game_ <= 0) return false;
        const auto limit = std::chrono::seconds(60);  // a sanitizer build on a busy machine is slow to start
        if (!fileContains(logPath(), "first frame drawn", limit)) return false;
        const auto end = std::chrono::steady_clock::now() + limit;
        // By process id: another test's game may have a window of the same title.
        while (window_.empty() && std::chrono::steady_clock::now() < end) {
            window_ = firstLine("xdotool search --pid " + std::to_string(game_) + " --name '^Halflight$' 2>/dev/null");
            if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return !window_.empty();
    }
    // Asks the game to quit as a window manager would and returns its exit status (0: a clean
    // exit, which in a sanitizer build also means no leak and no error was found).
    int stop() {
        if (game_ <= 0) return stopped_;
        ::kill(game_, SIGTERM);
        int status = 0;
        ::waitpid(game_, &status, 0);
        game_ = -1;
        stopped_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return stopped_;
    }
    // As stop(), and how long the game took to be gone after the signal.
    int stopTimed(std::chrono::milliseconds& took) {
        const auto sent = std::chrono::steady_clock::now();
        const int status = stop();
        took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
        return status;
    }
    std::string log() const {
        std::stringstream s;
        s << std::ifstream(logPath()).rdbuf();
        return s.str();
    }
    // Takes a screenshot and returns its path, or an empty path when none came.
    fs::path screenshot() {
        fs::remove(shot_);
        if (sh("xdotool key --window " + window_ + " F12") != 0) return {};
        return waitForPng(shot_, std::chrono::seconds(20)) ? shot_ : fs::path{};
    }
    fs::path storePath() const { return dir_ / "store.json"; }
    // Presses at the first point, moves through the others a little at a time as a finger does,
    // and lets go at the last.
    bool drag(int x, int y0, int y1, int steps) {
        std::string command = "xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y0) + " mousedown 1";
        for (int i = 1; i <= steps; ++i)
            command += " sleep 0.03 mousemove --window " + window_ + " " + std::to_string(x) + " " +
                       std::to_string(y0 + (y1 - y0) * i / steps);
        return sh(command + " sleep 0.03 mouseup 1") == 0;
    }
    bool resize(int width, int height) {
        return sh("xdotool windowsize " + window_ + " " + std::to_string(width) + " " + std::to_string(height)) == 0;
    }
    bool click(int x, int y) {
        return sh("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) + " click 1") == 0;
    }

    fs::path logPath() const { return dir_ / "game.log"; }
    fs::path folder() const { return dir_; }

private:
    testsupport::TempFolder folder_;
    fs::path dir_;
    fs::path shot_;
    pid_t game_ = -1;
    int stopped_ = -1;
    std::string window_;
};

// Screenshots until `holds` is true of the pixel, or `limit` runs out.
template <class Test>
bool waitForPixel(GameWindow& game, int x, int y, Test holds, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        const fs::path shot = game.screenshot();
        if (!shot.empty() && holds(pixel(shot, x, y))) return true;
    }
    return false;
}

// Screenshots until one is `width` wide and `holds` is true of some pixel of column x between rows
// y0 and y1, or `limit` runs out.
template <class Test>
bool waitForBand(GameWindow& game, int width, int x, int y0, int y1, Test holds, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        const fs::path shot = game.screenshot();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (shot.empty() || !engine::readPng(shot.string(), rgba, w, h) || w != width) continue;
        for (int y = y0; y <= y1 && y < h; ++y) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 4;
            if (holds(Rgb{rgba[i], rgba[i + 1], rgba[i + 2]})) return true;
        }
    }
    return false;
}

// A beam's core glows nearly white with its hue; the board around it is deep blue-black.
bool isBeam(Rgb c) { return c.b > 200 && c.g > 150; }

TEST(DesktopGame, ClickingTheButtonHidesTheSignal) {
    HALFLIGHT_NEED_DISPLAY("DesktopGame", "ClickingTheButtonHidesTheSignal");
    GameWindow game("render_showcase");
    ASSERT_TRUE(game.started()) << "the game never drew its first frame or showed its window:\n" << game.log();

    // The signal disc sits at the board point (0, -4.5): pixel (270, 750) of a 540 x 960 window.
    ASSERT_TRUE(waitForPixel(game, 270, 750, [](Rgb c) { return c.g > 180 && c.b > 180 && c.r < 160; }, std::chrono::seconds(20)))
        << "the signal disc did not show";

    // The button's centre: canvas (540, 155) of 1080 x 1920, i.e. window pixel (270, 882).
    EXPECT_TRUE(game.click(270, 882));
    EXPECT_TRUE(waitForPixel(game, 270, 750, [](Rgb c) { return c.g < 60 && c.b < 80; }, std::chrono::seconds(15)))
        << "the signal should be hidden after the click";
}

// Nothing moves on the controls sample once its beams have faded in: the window draws nothing
// for seconds on end, and a click that turns a mirror draws the frames of its turn and fade.
TEST(DesktopGame, AnIdleBoardDrawsNothingUntilAClickChangesIt) {
    HALFLIGHT_NEED_DISPLAY("DesktopGame", "AnIdleBoardDrawsNothingUntilAClickChangesIt");
    GameWindow game("sample_controls", "", true);
    ASSERT_TRUE(game.started()) << "the game never drew its first frame or showed its window:\n" << game.log();
    // The first two seconds start the game and fade the beams in; three idle seconds follow.
    const std::vector<int> idle = game.waitForSeconds(2, 3, std::chrono::seconds(40));
    ASSERT_EQ(idle.size(), 3u) << "the game logged no frame counts";
    EXPECT_EQ(idle[0] + idle[1] + idle[2], 0) << "frames drawn in three idle seconds: " << idle[0] << ", " << idle[1] << ", " << idle[2];
    const size_t before = game.frameCounts().size();
    EXPECT_TRUE(game.click(390, 540));
    const std::vector<int> after = game.waitForSeconds(before, 2, std::chrono::seconds(20));
    ASSERT_EQ(after.size(), 2u);
    EXPECT_GT(after[0] + after[1], 0) << "the turned mirror and its beams were never drawn";
}

// A window manager's SIGTERM (logging out, closing the session) ends the game at once, and the
// progress saved while it ran is whole in the file it leaves.
TEST(DesktopGame, SigtermEndsTheGamePromptlyWithItsSavedProgressWhole) {
    HALFLIGHT_NEED_DISPLAY("DesktopGame", "SigtermEndsTheGamePromptlyWithItsSavedProgressWhole");
    GameWindow game("level01", R"({"int": {"Tutorial": 1, "Level": 3, "Audio": 0, "Music": 0}, "float": {}, "string": {}})");
    ASSERT_TRUE(game.started()) << "the game never drew its first frame or showed its window:\n" << game.log();
    // The level's start is saved (its attempt counted) before the signal comes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end && !fileContains(game.storePath(), "Attempts1", std::chrono::seconds(0)))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fileContains(game.storePath(), "Attempts1", std::chrono::seconds(0)));
    std::chrono::milliseconds took{};
    EXPECT_EQ(game.stopTimed(took), 0) << game.log();
#if defined(__SANITIZE_ADDRESS__) || HALFLIGHT_CLANG_ASAN
    const std::chrono::milliseconds limit{10000};  // a sanitized teardown is many times slower
#else
    const std::chrono::milliseconds limit{1000};
#endif
    EXPECT_LT(took, limit) << "the game took " << took.count() << " ms to end after SIGTERM";
    std::stringstream saved;
    saved << std::ifstream(game.storePath()).rdbuf();
    EXPECT_NE(saved.str().find("\"Level\": 3"), std::string::npos) << saved.str();
    EXPECT_NE(saved.str().find("\"Attempts1\": 1"), std::string::npos) << saved.str();
}

TEST(DesktopGame, ClickingAMirrorTurnsItAndMovesTheBeam) {
    HALFLIGHT_NEED_DISPLAY("DesktopGame", "ClickingAMirrorTurnsItAndMovesTheBeam");
    GameWindow game("sample_controls");
    ASSERT_TRUE(game.started()) << "the game never drew its first frame or showed its window:\n" << game.log();

    // The controls sample: the blue beam runs right to the turning mirror "turner" at window
    // pixel (390, 540), which sends it down past (390, 600) to a catcher.
    ASSERT_TRUE(waitForPixel(game, 390, 600, isBeam, std::chrono::seconds(20)))
        << "the beam should run down from the mirror before the click";
    EXPECT_TRUE(isBeam(pixel(game.screenshot(), 250, 540)));

    EXPECT_TRUE(game.click(390, 540));
    // One frame to route the tap, a few to recast the beams, 0.3 s to fade the old picture.
    EXPECT_TRUE(waitForPixel(game, 390, 600, [](Rgb c) { return !isBeam(c); }, std::chrono::seconds(15)))
        << "the turned mirror no longer sends the beam down";
    EXPECT_TRUE(waitForPixel(game, 250, 540, isBeam, std::chrono::seconds(15))) << "the beam still reaches the mirror";
}

TEST(DesktopGame, TheMapScrollsByDragAndAClickOnAStampStartsItsLevel) {
    HALFLIGHT_NEED_DISPLAY("DesktopGame", "TheMapScrollsByDragAndAClickOnAStampStartsItsLevel");
    // Levels 1 to 8 won: the map opens on level 9, far up the path from level 2.
    std::string won = R"({"float": {)";
    std::string ints = R"("Tutorial": 1, "Level": 9, "Graphics": 1, "Audio": 0, "Music": 0, "Hints": 1, "FPSProfiler": 0)";
    for (int i = 1; i <= 8; ++i) {
        won += (i > 1 ? ", " : "") + std::string("\"LevelTime") + std::to_string(i) + "\": 5";
        ints += ", \"NoHint" + std::to_string(i) + "\": 1, \"LevelCompleted" + std::to_string(i) + "\": " + std::to_string(i);
    }
    GameWindow game("MainMenu", won + "}, \"int\": {" + ints + "}, \"string\": {}}");
    ASSERT_TRUE(game.started()) << "the game never drew its first frame or showed its window:\n" << game.log();

    // A 540 x 960 window shows 13 world units; at the bottom of the path level 2's stamp sits
    // at window pixel (180, 607), its green ring reaching to about x 210.
    auto ringOfLevelTwo = [](Rgb c) { return c.g > 150 && c.r < 150; };
    // The map opens on level 9, whose orange ring comes to rest around (180, 325).
    ASSERT_TRUE(waitForPixel(game, 205, 325, [](Rgb c) { return c.r > 200 && c.g < 220 && c.b < 150; },
                             std::chrono::seconds(20)))
        << "the map did not open on the frontier";
    EXPECT_FALSE(ringOfLevelTwo(pixel(game.screenshot(), 209, 607))) << "level 2 is out of view at first";
    // Two long drags up the window carry the map to the bottom of its range.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(game.drag(300, 720, 180, 12));
    EXPECT_TRUE(waitForPixel(game, 209, 607, ringOfLevelTwo, std::chrono::seconds(15))) << "the map did not scroll down to level 2";
    // Level 2's place is the bottom of the range, where the map comes to rest: a second look
    // finds it still there.
    EXPECT_TRUE(waitForPixel(game, 209, 607, ringOfLevelTwo, std::chrono::seconds(5)));
    // The map has come to rest: a level the drags had started would have counted its attempt.
    EXPECT_FALSE(fileContains(game.storePath(), "Attempts", std::chrono::seconds(0))) << "a drag must not start a level";

    EXPECT_TRUE(game.click(180, 607));
    EXPECT_TRUE(fileContains(game.storePath(), "\"Attempts2\"", std::chrono::seconds(15))) << "level 2 did not start";
}

TEST(DesktopGame, UndoAndRestartBringTheBeamBackAfterAMirrorTurns) {
    HALFLIGHT_NEED_DISPLAY("DesktopGame", "UndoAndRestartBringTheBeamBackAfterAMirrorTurns");
    GameWindow game("level02");
    ASSERT_TRUE(game.started()) << "the game never drew its first frame or showed its window:\n" << game.log();

    // Level 2 in a 540 x 960 window (81.4 pixels a unit): the caster's beam runs up to mirror-a
    // at pixel (107, 399), which sends it left to the board's edge at x = 67, past (82, 399). Undo and Restart sit at the bottom left: canvas
    // (115, 90) and (315, 90) of 1080 x 1920, i.e. window pixels (57, 915) and (157, 915).
    const auto limit = std::chrono::seconds(15);
    auto beam = [](Rgb c) { return isBeam(c); };
    auto noBeam = [](Rgb c) { return !isBeam(c); };
    ASSERT_TRUE(waitForPixel(game, 82, 399, beam, limit)) << "the beam should leave mirror-a to the left at the start";

    EXPECT_TRUE(game.click(107, 399));
    EXPECT_TRUE(waitForPixel(game, 82, 399, noBeam, limit)) << "the turned mirror no longer sends the beam left";
    EXPECT_TRUE(game.click(57, 915));
    EXPECT_TRUE(waitForPixel(game, 82, 399, beam, limit)) << "undo should turn the mirror back and bring the beam back";

    EXPECT_TRUE(game.click(107, 399));
    EXPECT_TRUE(waitForPixel(game, 82, 399, noBeam, limit));
    EXPECT_TRUE(game.click(157, 915));
    EXPECT_TRUE(waitForPixel(game, 82, 399, beam, limit)) << "restart should put the board back to its start";
}

TEST(DesktopGame, AResizedWindowRefitsTheBoardAndItsBeams) {
    HALFLIGHT_NEED_DISPLAY("DesktopGame", "AResizedWindowRefitsTheBoardAndItsBeams");
    GameWindow game("level07");
    ASSERT_TRUE(game.started()) << "the game never drew its first frame or showed its window:\n" << game.log();
    // Level 7's red beam leaves its mirror at board (-2, 1) for the border on the board's left
    // edge (-2.5). In the 540 x 960 window (81.4 pixels a unit) that is pixels 107 to 67.
    auto red = [](Rgb c) { return c.r > 180 && c.r > c.g + 60 && c.r > c.b + 40; };
    ASSERT_TRUE(waitForBand(game, 540, 84, 389, 409, red, std::chrono::seconds(20))) << "the red beam did not show";
    // 700 x 394: the view keeps its height (33.4 pixels a unit) round the window's centre, so the
    // same stretch of beam is drawn at pixels 283 to 267, on rows 153 to 175.
    ASSERT_TRUE(game.resize(700, 394));
    EXPECT_TRUE(waitForBand(game, 700, 275, 153, 175, red, std::chrono::seconds(20)))
        << "the beam should be drawn where the refitted camera shows the board";
}

TEST(DesktopGame, ALevelBuiltByClicksInTheEditorIsProvenSharedAndWonFromItsCode) {
    HALFLIGHT_NEED_DISPLAY("DesktopGame", "ALevelBuiltByClicksInTheEditorIsProvenSharedAndWonFromItsCode");
    std::string code;
    {
        GameWindow editor("Editor");
        ASSERT_TRUE(editor.started()) << "the game never drew its first frame or showed its window:\n" << editor.log();
        // The editor in a 540 x 960 window: about 72.6 pixels a unit about the centre (270, 480)
        // (the small board's 7.4 units are 0.56 of the view's half height); the toolbar's rows at
        // y 791, 858 and 925, its eight columns at x 35 + 67 k (caster, mirror and lamp in the
        // first row at columns 0, 1 and 6; blob, turn and colour in the second at 3, 4 and 6;
        // prove and share in the third at 4 and 6).
        const auto at = [&](int x, int y) { EXPECT_TRUE(editor.click(x, y)); };
        at(35, 791), at(306, 698);   // a caster at (0.5, -3), casting up
        at(102, 791), at(306, 480);  // a mirror at (0.5, 0)
        at(437, 791), at(161, 480);  // a lamp at (-1.5, 0), turned twice to face west, wanting red
        at(303, 858), at(303, 858), at(437, 858);
        at(236, 858), at(161, 393);  // a blob wanting red
        at(303, 925);                // prove, on its worker thread
        // Share is refused until the proof is in; it logs the code once it is shared.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end && !fileContains(editor.logPath(), "level code: ", std::chrono::seconds(0))) {
            at(437, 925);
            fileContains(editor.logPath(), "level code: ", std::chrono::seconds(1));
        }
        const std::string log = editor.log();
        const size_t found = log.find("level code: ");
        ASSERT_NE(found, std::string::npos) << "the level was never proven and shared:\n" << log;
        code = log.substr(found + 12, log.find('\n', found) - found - 12);
        while (!code.empty() && (code.back() == '\r' || code.back() == ' ')) code.pop_back();
    }
    // A fresh game opened on the code: the level's board at 102 pixels a unit about the centre,
    // its mirror half a unit right of it; one click wins it.
    GameWindow game("MainMenu", "", false, code);
    ASSERT_TRUE(game.started()) << "the game never opened the code " << code << ":\n" << game.log();
    // A click before the board takes taps is lost; one that lands wins, so click until one has.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool won = false;
    while (!won && std::chrono::steady_clock::now() < end) {
        EXPECT_TRUE(game.click(321, 480));
        won = fileContains(game.folder() / "analytics.jsonl", "complete", std::chrono::seconds(4));
    }
    EXPECT_TRUE(won) << "the level from the code was not won with one click:\n" << game.log();
}

}  // namespace
