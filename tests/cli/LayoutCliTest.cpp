// A level's layout at every window shape, through the command-line tool on the game's own
// content: the board's panel fits whole inside the window whichever side limits it, every beam
// is drawn inside that panel, and no piece of the interface (buttons, title, mission discs, the
// level's tip) overlaps it; on a wide window the interface keeps to the portrait column round the
// board instead of running out to the window's corners. Dialogs cover the board with a panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "engine/render/gl/PngFile.h"
#include "tests/support/CliRun.h"
#include "tests/support/DumpBox.h"
#include "tests/support/TempFolder.h"
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using testsupport::Box;
using testsupport::component;
using testsupport::describe;

const json* objectAt(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

class LayoutCli : public ::testing::TestWithParam<const char*> {
protected:
    json settledAt(int width, int height) {
        const std::string args = std::string("run ") + GetParam() + " --size " + std::to_string(width) + "x" + std::to_string(height) +
                                 " --script " + tmp.write("s.txt", "settle\ndump\n").string() + " --dump " + (dir / "d.json").string();
        const testsupport::CliResult run = testsupport::runCli(CLI_PATH, args, dir);
        EXPECT_EQ(run.code, 0) << args << "\n" << run.err;
        const json dumps = json::parse(testsupport::readFile(dir / "d.json"), nullptr, false);
        return dumps.is_array() && !dumps.empty() ? dumps.back() : json();
    }

    testsupport::TempFolder tmp{testsupport::currentTestName()};
    const fs::path dir = tmp.path();
};

TEST_P(LayoutCli, TheBoardFitsItsBeamsStayOnItAndTheInterfaceStandsClearOfIt) {
    const int sizes[][2] = {{540, 960}, {400, 1900}, {720, 1280}, {900, 900}, {1600, 900}};
    for (const auto& size : sizes) {
        const double w = size[0], h = size[1];
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        const json dump = settledAt(size[0], size[1]);
        ASSERT_TRUE(dump.is_object());

        // The board's panel in screen pixels (origin bottom left): the camera looks at the origin.
        const json* camera = objectAt(dump, "LevelShell/Camera");
        const json* panel = objectAt(dump, "board");
        ASSERT_TRUE(camera && panel);
        const double pixelsPerUnit = h / (2.0 * (*component(*camera, "Camera"))["orthographicSize"].get<double>());
        const json& panelSize = (*component(*panel, "SpriteRenderer"))["size"];
        const double hw = panelSize[0].get<double>() / 2.0, hh = panelSize[1].get<double>() / 2.0;
        const Box board{-hw, -hh, hw, hh};
        const Box onScreen{w / 2 - hw * pixelsPerUnit, h / 2 - hh * pixelsPerUnit, w / 2 + hw * pixelsPerUnit,
                           h / 2 + hh * pixelsPerUnit};
        EXPECT_TRUE(onScreen.x0 >= 0 && onScreen.y0 >= 0 && onScreen.x1 <= w && onScreen.y1 <= h)
            << "the board's panel " << describe(onScreen) << " must fit the window";

        // The interface: canvas units scale to the screen keeping the whole 1080 x 1920 layout
        // on it; its portrait column stands centred.
        const double scale = std::min(w / 1080.0, h / 1920.0);
        const Box column{w / 2 - 540.0 * scale - 1.0, 0.0, w / 2 + 540.0 * scale + 1.0, h};
        int beams = 0, pieces = 0;
        for (const json& o : dump["objects"]) {
            if (!o["activeInHierarchy"].get<bool>()) continue;
            const std::string path = o["path"];
            if (const json* line = component(o, "LineRenderer"); line && (*line)["enabled"].get<bool>()) {
                for (const json& p : (*line)["positions"]) {
                    ++beams;
                    EXPECT_TRUE(board.contains(p[0].get<double>(), p[1].get<double>(), 1e-3))
                        << path << " draws a beam at (" << p[0] << ", " << p[1] << "), outside the board's panel";
                }
            }
            const bool interfacePiece = path.rfind("LevelShell/Interface/Hud/", 0) == 0 || path.rfind("tip/", 0) == 0;
            if (!interfacePiece || path.find("/HintPanel") != std::string::npos) continue;
            const json* rect = component(o, "UiRect");
            const json* text = component(o, "Text");
            const bool shows = component(o, "Image") || (text && !(*text)["text"].get<std::string>().empty());
            if (!rect || !shows || (*rect)["anchorMin"] != (*rect)["anchorMax"]) continue;
            const double px = o["position"][0].get<double>(), py = o["position"][1].get<double>();
            const double sx = (*rect)["size"][0].get<double>(), sy = (*rect)["size"][1].get<double>();
            const double ax = (*rect)["pivot"][0].get<double>(), ay = (*rect)["pivot"][1].get<double>();
            const Box piece{(px - ax * sx) * scale, (py - ay * sy) * scale, (px + (1 - ax) * sx) * scale,
                            (py + (1 - ay) * sy) * scale};
            ++pieces;
            EXPECT_FALSE(piece.overlaps(onScreen)) << path << " at " << describe(piece) << " overlaps the board's panel "
                                                   << describe(onScreen);
            if (path.rfind("LevelShell/Interface/Hud/", 0) == 0) {
                EXPECT_TRUE(piece.x0 >= column.x0 && piece.x1 <= column.x1)
                    << path << " at " << describe(piece) << " leaves the interface's column " << describe(column);
            }
        }
        EXPECT_GT(beams, 0);
        EXPECT_GT(pieces, 8) << "the buttons, the title and the mission discs were measured";
    }
}

// A dialog stands on an opaque panel over a dimmed board: level 1's caster, bright on the board,
// is covered by the settings screen and by the end screen, whose panels hold no piece of the board.
TEST(DialogPanel, BoardPiecesDoNotShowThroughAnOpenDialog) {
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    const fs::path& dir = tmp.path();
    auto shot = [&](const std::string& name, const std::string& script, std::vector<uint8_t>& rgba) {
        const std::string args = "screenshot level01 --size 270x480 --quality 0 --frames 1 --script " +
                                 tmp.write(name + ".txt", script).string() + " --out " + (dir / (name + ".png")).string();
        const testsupport::CliResult run =
            testsupport::runCli(std::string("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ") + CLI_PATH, args, dir);
        int w = 0, h = 0;
        return run.code == 0 && engine::readPng((dir / (name + ".png")).string(), rgba, w, h) && w == 270 && h == 480;
    };
    // The caster at board (-1.5, -2): 51 pixels a unit round the centre of a small 270 x 480 window
    // (small and without bloom, as drawing every frame in software is what this test costs).
    const auto at = [](const std::vector<uint8_t>& rgba, int c) { return static_cast<int>(rgba[(342u * 270u + 58u) * 4u + c]); };
    std::vector<uint8_t> board, settings, end;
    if (!shot("board", "frames 3\n", board)) {
        const std::string err = testsupport::readFile(dir / "err");
        if (err.find("GL") != std::string::npos) GTEST_SKIP() << "no offscreen GL on this machine: " << err;
        FAIL() << err;
    }
    ASSERT_TRUE(shot("settings", "frames 2\ntap-ui LevelShell/Interface/Hud/SettingsButton\nframes 3\n", settings));
    ASSERT_TRUE(shot("end", "settle\ntap 0.5 -2\nsettle\nseconds 3.2\n", end));
    EXPECT_GT(at(board, 0), 150) << "the caster shows on the open board";
    EXPECT_GT(at(board, 1), 150);
    for (const auto* covered : {&settings, &end}) {
        SCOPED_TRACE(covered == &settings ? "settings" : "end screen");
        // The panel's own deep blue (15, 20, 43), with nothing of the yellow caster in it; a dim
        // alone leaves a dark yellow there (35, 38, 29).
        EXPECT_LT(at(*covered, 0), 25);
        EXPECT_LT(at(*covered, 1), 30);
        EXPECT_GT(at(*covered, 2), at(*covered, 0) + 15);
    }
}

// The frame-rate overlay, switched on, stands in a free place of the scene on show: clear of the
// level's buttons, title and mission discs and of its board, and of the map's title, star count
// and play panel, at every window shape.
TEST(FrameRateOverlay, CoversNoButtonTitleOrBoard) {
    const fs::path dir = fs::temp_directory_path() / ("halflight-fps-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Screen pixels per canvas unit of the canvas above the object.
    auto scaleOf = [](const std::string& path, double w, double h) {
        const double byWidth = std::log2(w / 1080.0), byHeight = std::log2(h / 1920.0);
        if (path.rfind("Interface/", 0) == 0) return std::exp2(byWidth + (byHeight - byWidth) * 0.8);  // the map's
        return std::exp2(std::min(byWidth, byHeight));
    };
    auto boxOf = [&](const json& o, double w, double h) {
        const json& rect = *component(o, "UiRect");
        const double scale = scaleOf(o["path"], w, h);
        const double px = o["position"][0].get<double>(), py = o["position"][1].get<double>();
        const double sx = rect["size"][0].get<double>(), sy = rect["size"][1].get<double>();
        const double ax = rect["pivot"][0].get<double>(), ay = rect["pivot"][1].get<double>();
        return Box{(px - ax * sx) * scale, (py - ay * sy) * scale, (px + (1 - ax) * sx) * scale, (py + (1 - ay) * sy) * scale};
    };
    const int sizes[][2] = {{540, 960}, {400, 1000}, {900, 900}, {1600, 900}};
    for (const char* scene : {"level05", "MainMenu"}) {
        for (const auto& size : sizes) {
            const double w = size[0], h = size[1];
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
            // The setting is read when the game starts, from the saved store.
            std::ofstream(dir / "store.json") << R"({"int": {"FPSProfiler": 1, "Tutorial": 1, "Level": 6}})";
            std::ofstream(dir / "s.txt") << "frames 20\ndump\n";
            const std::string command = std::string(CLI_PATH) + " run " + scene + " --store " + (dir / "store.json").string() +
                                        " --size " + std::to_string(size[0]) + "x" +
                                        std::to_string(size[1]) + " --script " + (dir / "s.txt").string() + " --dump " +
                                        (dir / "d.json").string() + " > /dev/null 2> " + (dir / "err").string();
            const int status = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
            std::stringstream text;
            text << std::ifstream(dir / "d.json").rdbuf();
            const json dumps = json::parse(text.str(), nullptr, false);
            ASSERT_TRUE(dumps.is_array() && !dumps.empty());
            const json& dump = dumps.back();
            const json* label = objectAt(dump, "Boot/FpsOverlay/Label");
            ASSERT_NE(label, nullptr);
            ASSERT_TRUE((*label)["activeInHierarchy"].get<bool>()) << "the overlay is on";
            const Box overlay = boxOf(*label, w, h);
            EXPECT_TRUE(overlay.x0 >= 0 && overlay.y0 >= 0 && overlay.x1 <= w && overlay.y1 <= h) << describe(overlay);
            int measured = 0;
            for (const json& o : dump["objects"]) {
                if (!o["activeInHierarchy"].get<bool>()) continue;
                const std::string path = o["path"];
                const bool piece = path.rfind("LevelShell/Interface/Hud/", 0) == 0 || path.rfind("Interface/TopBar/", 0) == 0 ||
                                   path.rfind("Interface/PlayPanel/", 0) == 0;
                if (!piece || path.find("/HintPanel") != std::string::npos || path.find("/FpsPlace") != std::string::npos) continue;
                const json* rect = component(o, "UiRect");
                const json* words = component(o, "Text");
                const bool shows = component(o, "Image") || (words && !(*words)["text"].get<std::string>().empty());
                if (!rect || !shows || (*rect)["anchorMin"] != (*rect)["anchorMax"]) continue;
                ++measured;
                const Box other = boxOf(o, w, h);
                EXPECT_FALSE(overlay.overlaps(other)) << "the overlay " << describe(overlay) << " covers " << path << " " << describe(other);
            }
            EXPECT_GT(measured, 4);
            if (const json* panel = objectAt(dump, "board")) {
                const json* camera = objectAt(dump, "LevelShell/Camera");
                ASSERT_NE(camera, nullptr);
                const double pixelsPerUnit = h / (2.0 * (*component(*camera, "Camera"))["orthographicSize"].get<double>());
                const json& panelSize = (*component(*panel, "SpriteRenderer"))["size"];
                const double hw = panelSize[0].get<double>() / 2.0 * pixelsPerUnit, hh = panelSize[1].get<double>() / 2.0 * pixelsPerUnit;
                const Box board{w / 2 - hw, h / 2 - hh, w / 2 + hw, h / 2 + hh};
                EXPECT_FALSE(overlay.overlaps(board)) << "the overlay " << describe(overlay) << " covers the board " << describe(board);
            }
        }
    }
    fs::remove_all(dir);
}

// A level's tip is read at every window shape: its text at least 14 pixels tall (on a narrow
// phone the interface's canvas shrinks to a third of its size), inside the gap between the
// Restart and Settings buttons and clear of the board. The tips written longest, and the first.
TEST(LevelTip, IsReadableAndClearOfTheButtonsAtEveryWindowShape) {
    const fs::path dir = fs::temp_directory_path() / ("halflight-tips-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "s.txt") << "frames 5\ndump\n";
    const int sizes[][2] = {{540, 960}, {400, 1000}, {900, 900}, {1600, 900}};
    for (const char* scene : {"level01", "level17", "level18", "level22"}) {
        for (const auto& size : sizes) {
            const double w = size[0], h = size[1];
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
            const std::string command = std::string(CLI_PATH) + " run " + scene + " --size " + std::to_string(size[0]) + "x" +
                                        std::to_string(size[1]) + " --script " + (dir / "s.txt").string() + " --dump " +
                                        (dir / "d.json").string() + " > /dev/null 2> " + (dir / "err").string();
            const int status = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
            std::stringstream text;
            text << std::ifstream(dir / "d.json").rdbuf();
            const json dumps = json::parse(text.str(), nullptr, false);
            ASSERT_TRUE(dumps.is_array() && !dumps.empty());
            const json& dump = dumps.back();
            const double scale = std::min(w / 1080.0, h / 1920.0);
            auto boxOf = [&](const json& o) {
                const json& rect = *component(o, "UiRect");
                const double px = o["position"][0].get<double>(), py = o["position"][1].get<double>();
                const double sx = rect["size"][0].get<double>(), sy = rect["size"][1].get<double>();
                const double ax = rect["pivot"][0].get<double>(), ay = rect["pivot"][1].get<double>();
                return Box{(px - ax * sx) * scale, (py - ay * sy) * scale, (px + (1 - ax) * sx) * scale, (py + (1 - ay) * sy) * scale};
            };
            const json* tip = objectAt(dump, "tip/Text");
            ASSERT_NE(tip, nullptr);
            EXPECT_GE((*component(*tip, "Text"))["fontSize"].get<double>() * scale, 14.0 - 1e-6) << "pixels tall";
            const Box box = boxOf(*tip);
            EXPECT_TRUE(box.x0 >= 0 && box.y0 >= 0 && box.x1 <= w && box.y1 <= h) << describe(box);
            for (const char* button : {"UndoButton", "RestartButton", "SettingsButton"}) {
                const json* o = objectAt(dump, std::string("LevelShell/Interface/Hud/") + button);
                ASSERT_NE(o, nullptr);
                EXPECT_FALSE(box.overlaps(boxOf(*o))) << "the tip " << describe(box) << " runs under " << button << " "
                                                      << describe(boxOf(*o));
            }
            const json* camera = objectAt(dump, "LevelShell/Camera");
            const json* panel = objectAt(dump, "board");
            ASSERT_TRUE(camera && panel);
            const double pixelsPerUnit = h / (2.0 * (*component(*camera, "Camera"))["orthographicSize"].get<double>());
            const json& panelSize = (*component(*panel, "SpriteRenderer"))["size"];
            const double hw = panelSize[0].get<double>() / 2.0 * pixelsPerUnit, hh = panelSize[1].get<double>() / 2.0 * pixelsPerUnit;
            EXPECT_FALSE(box.overlaps(Box{w / 2 - hw, h / 2 - hh, w / 2 + hw, h / 2 + hh})) << "the tip " << describe(box) << " is on the board";
        }
    }
    fs::remove_all(dir);
}

// The map's title bar and its bottom bar are solid: scrolling the path under them changes none
// of their pixels (stamps, names, mission icons and beams pass behind, not through).
TEST(MapBars, NothingOfThePathShowsThroughTheTitleOrTheBottomBar) {
    const fs::path dir = fs::temp_directory_path() / ("halflight-bars-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const int w = 270, h = 480;
    auto shot = [&](const std::string& name, const std::string& moves, std::vector<uint8_t>& rgba) {
        // Eight levels won, so the path runs on under both bars; the earned stars have counted up.
        std::string script = "store-set Tutorial int 1\nstore-set Level int 9\n";
        for (int i = 1; i <= 8; ++i)
            script += "store-set LevelTime" + std::to_string(i) + " float 5\nstore-set NoHint" + std::to_string(i) + " int 1\n";
        std::ofstream(dir / (name + ".txt")) << script << "load MainMenu\nseconds 5\n" << moves << "frames 120\n";
        const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ") + CLI_PATH + " screenshot MainMenu --size " +
                                    std::to_string(w) + "x" + std::to_string(h) + " --quality 0 --frames 1 --script " +
                                    (dir / (name + ".txt")).string() + " --out " + (dir / (name + ".png")).string() + " > /dev/null 2> " +
                                    (dir / "err").string();
        const int status = std::system(command.c_str());
        int sw = 0, sh = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 && engine::readPng((dir / (name + ".png")).string(), rgba, sw, sh) &&
               sw == w && sh == h;
    };
    std::vector<uint8_t> still, scrolled;
    if (!shot("still", "", still)) {
        std::stringstream err;
        err << std::ifstream(dir / "err").rdbuf();
        fs::remove_all(dir);
        if (err.str().find("GL") != std::string::npos) GTEST_SKIP() << "no offscreen GL on this machine: " << err.str();
        FAIL() << err.str();
    }
    ASSERT_TRUE(shot("scrolled", "drag-screen 0.5 0.4 0.5 0.7 20\n", scrolled));
    fs::remove_all(dir);
    // The bars' heights on this screen: 170 and 260 units of the map's canvas.
    const double scale = std::exp2(std::log2(w / 1080.0) * 0.2 + std::log2(h / 1920.0) * 0.8);
    const int top = static_cast<int>(170 * scale) - 2, bottom = h - static_cast<int>(260 * scale) + 2;
    int under = 0, different = 0;
    for (int y = 0; y < h; ++y) {
        if (y >= top && y < bottom) continue;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = (static_cast<size_t>(y) * w + x) * 4 + c;
                ++under;
                different += std::abs(static_cast<int>(still[i]) - static_cast<int>(scrolled[i])) > 6;
            }
    }
    // The map itself moved: between the bars the two pictures differ.
    int moved = 0;
    for (int y = top + 10; y < bottom - 10; ++y)
        for (int x = 0; x < w; ++x) moved += still[(static_cast<size_t>(y) * w + x) * 4 + 1] != scrolled[(static_cast<size_t>(y) * w + x) * 4 + 1];
    EXPECT_GT(moved, 500) << "the drag did not scroll the path";
    EXPECT_EQ(different, 0) << different << " of " << under << " channel values under the bars changed as the path scrolled";
}

// A small board, one whose beams run to the border, and the two large boards with a wall and a
// blob right under the mission discs.
INSTANTIATE_TEST_SUITE_P(Levels, LayoutCli, ::testing::Values("level01", "level07", "level11", "level12"));

}  // namespace
