// Interface text as a player reads it, at every window shape and after a live resize, through the
// command-line tool on the game's own content: every label on show is at least 14 pixels tall,
// its lines (broken as the label is drawn, measured with the interface font) fit inside its box,
// they stay on the screen, and no two labels of one panel cross. The screens: a level's top bar,
// pause, hint and settings dialogs, its end screen, and the title, first-run card and map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/gl/GlFont.h"
#include "tests/support/CliRun.h"
#include "tests/support/DumpBox.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kMinimumPixels = 14.0;
// The map lays its stamps out in units of a 1920-tall reference, 13 world units high.
constexpr double kMapUnit = 13.0 / 1920.0;

using testsupport::Box;
using testsupport::component;
using testsupport::describe;

double at(const json& v, int i) { return v[i].get<double>(); }

std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// One dump as the screen shows it: where each label's lines are drawn, in screen pixels with the
// origin at the bottom left.
class Screen {
public:
    Screen(const json& dump, double width, double height) : w_(width), h_(height) {
        for (const json& o : dump["objects"]) byPath_[o["path"].get<std::string>()] = &o;
    }

    struct Label {
        std::string path, text;
        double pixels = 0.0;  // font height on the screen
        Box box{}, ink{};
        double widest = 0.0, block = 0.0;
        bool onScreenCanvas = true;
    };

    std::vector<Label> labels(const engine::GlFont& font) const {
        std::vector<Label> out;
        for (const auto& [path, o] : byPath_) {
            const json* text = component(*o, "Text");
            if (!text || !(*o)["activeInHierarchy"].get<bool>() || !(*text)["enabled"].get<bool>()) continue;
            const std::string words = (*text)["text"];
            if (words.empty() || at((*text)["color"], 3) < 0.05) continue;
            const json* canvasObject = canvasOf(path);
            if (!canvasObject) continue;
            const json& canvas = *component(*canvasObject, "Canvas");
            Label label;
            label.path = path;
            label.text = words;
            label.onScreenCanvas = canvas["renderMode"] == "ScreenSpace";
            // Screen pixels per canvas unit, and where a canvas point lands on the screen.
            double scale = 0.0;
            if (label.onScreenCanvas) {
                scale = scaleOf(canvas);
            } else {
                // Only the map's stamps are drawn in the world on a screen canvas's behalf.
                const json* camera = cameraOf();
                if (!camera || path.rfind("Map/", 0) != 0) continue;
                scale = kMapUnit * h_ / (2.0 * (*component(*camera, "Camera"))["orthographicSize"].get<double>());
            }
            const json& rect = *component(*o, "UiRect");
            const double sx = rectWidth(path, 0), sy = rectWidth(path, 1);
            const double ax = at(rect["pivot"], 0), ay = at(rect["pivot"], 1);
            double px = at((*o)["position"], 0), py = at((*o)["position"], 1);
            if (label.onScreenCanvas) {
                px *= scale;
                py *= scale;
            } else {
                const json& cameraAt = (*cameraOf())["position"];
                const double perWorld = scale / kMapUnit;
                px = w_ / 2 + (px - at(cameraAt, 0)) * perWorld;
                py = h_ / 2 + (py - at(cameraAt, 1)) * perWorld;
            }
            label.box = {px - ax * sx * scale, py - ay * sy * scale, px + (1 - ax) * sx * scale, py + (1 - ay) * sy * scale};
            label.pixels = (*text)["fontSize"].get<double>() * scale;
            layOut(font, label, (*text)["wrap"].get<bool>(), alignmentOf((*text)["alignment"]));
            out.push_back(label);
        }
        return out;
    }

    // An element of a screen canvas, in screen pixels.
    Box boxOf(const std::string& path) const {
        const json& o = *byPath_.at(path);
        const double scale = scaleOf(*component(*canvasOf(path), "Canvas"));
        const json& rect = *component(o, "UiRect");
        const double sx = rectWidth(path, 0) * scale, sy = rectWidth(path, 1) * scale;
        const double px = at(o["position"], 0) * scale, py = at(o["position"], 1) * scale;
        const double ax = at(rect["pivot"], 0), ay = at(rect["pivot"], 1);
        return {px - ax * sx, py - ay * sy, px + (1 - ax) * sx, py + (1 - ay) * sy};
    }

    double width() const { return w_; }
    double height() const { return h_; }

private:
    static int alignmentOf(const json& name) {
        static const char* names[] = {"UpperLeft",  "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                      "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
        for (int i = 0; i < 9; ++i)
            if (name == names[i]) return i;
        return 4;
    }

    // Lines break at '\n' and, wrapping, before a word that would cross the box's right edge, as
    // the label is drawn; lines stand 1.15 font heights apart.
    static void layOut(const engine::GlFont& font, Label& label, bool wrap, int alignment) {
        const double maxWidth = label.box.x1 - label.box.x0;
        std::vector<double> widths;
        size_t start = 0;
        while (start <= label.text.size()) {
            const size_t end = std::min(label.text.find('\n', start), label.text.size());
            const std::string paragraph = label.text.substr(start, end - start);
            double line = 0.0;
            size_t at = 0;
            bool first = true;
            while (at <= paragraph.size()) {
                const size_t space = std::min(paragraph.find(' ', at), paragraph.size());
                const double word = font.width(paragraph.substr(at, space - at), static_cast<float>(label.pixels));
                const double gap = first ? 0.0 : font.width(" ", static_cast<float>(label.pixels));
                if (!first && wrap && line + gap + word > maxWidth) {
                    widths.push_back(line);
                    line = word;
                } else {
                    line += gap + word;
                }
                first = false;
                at = space + 1;
            }
            widths.push_back(line);
            start = end + 1;
        }
        label.widest = *std::max_element(widths.begin(), widths.end());
        label.block = label.pixels * 1.15 * static_cast<double>(widths.size());
        const int column = alignment % 3, row = alignment / 3;
        const Box& b = label.box;
        const double x0 = column == 0 ? b.x0 : (column == 1 ? (b.x0 + b.x1 - label.widest) / 2 : b.x1 - label.widest);
        const double top = row == 0 ? b.y1 : (row == 1 ? (b.y0 + b.y1 + label.block) / 2 : b.y0 + label.block);
        // Glyphs fill a line's middle: the spacing is shared above and below it.
        const double spacing = label.pixels * 0.075;
        label.ink = {x0, top - label.block + spacing, x0 + label.widest, top - spacing};
    }

    const json* canvasOf(std::string path) const {
        for (; !path.empty(); path = parentOf(path))
            if (const auto it = byPath_.find(path); it != byPath_.end() && component(*it->second, "Canvas")) return it->second;
        return nullptr;
    }

    const json* cameraOf() const {
        for (const char* path : {"Camera", "LevelShell/Camera"})
            if (const auto it = byPath_.find(path); it != byPath_.end()) return it->second;
        return nullptr;
    }

    double scaleOf(const json& canvas) const {
        const double byWidth = std::log2(w_ / at(canvas["referenceResolution"], 0));
        const double byHeight = std::log2(h_ / at(canvas["referenceResolution"], 1));
        if (canvas["scaleMode"] == "FitInside") return std::exp2(std::min(byWidth, byHeight));
        return std::exp2(byWidth + (byHeight - byWidth) * std::clamp(canvas["matchWidthOrHeight"].get<double>(), 0.0, 1.0));
    }

    // An element's size along `axis` in canvas units: a stretched one spans its share of its
    // parent's, plus its own size.
    double rectWidth(const std::string& path, int axis) const {
        const json& o = *byPath_.at(path);
        if (const json* canvas = component(o, "Canvas")) {
            if ((*canvas)["renderMode"] != "ScreenSpace") return at((*canvas)["referenceResolution"], axis);
            return (axis == 0 ? w_ : h_) / scaleOf(*canvas);
        }
        const json* rect = component(o, "UiRect");
        if (!rect) return rectWidth(parentOf(path), axis);
        const double span = at((*rect)["anchorMax"], axis) - at((*rect)["anchorMin"], axis);
        return (span != 0.0 ? span * rectWidth(parentOf(path), axis) : 0.0) + at((*rect)["size"], axis);
    }

    double w_, h_;
    std::map<std::string, const json*> byPath_;
};

// The panel a label belongs to: labels of one panel are seen together, a dialog's over the bar
// it covers.
std::string panelOf(const std::string& path) {
    size_t cut = 0;
    for (int i = 0; i < 3 && cut != std::string::npos; ++i) cut = path.find('/', cut + 1);
    return cut == std::string::npos ? path : path.substr(0, cut);
}

class ScreenText : public ::testing::Test {
protected:
    // The dumps of one run by label, the window starting at `size`.
    std::map<std::string, json> run(const std::string& scene, const std::string& size, const std::string& script) {
        const testsupport::CliResult cli = testsupport::runCli(
            CLI_PATH, "run " + scene + " --size " + size + " --script " + tmp.write("s.txt", script).string() + " --dump " +
                          (dir / "d.json").string(),
            dir);
        EXPECT_EQ(cli.code, 0) << cli.err;
        std::map<std::string, json> byLabel;
        const json dumps = json::parse(testsupport::readFile(dir / "d.json"), nullptr, false);
        if (dumps.is_array())
            for (const json& d : dumps) byLabel[d.value("label", "")] = d;
        return byLabel;
    }

    void check(const Screen& screen) {
        const std::vector<Screen::Label> labels = screen.labels(font);
        EXPECT_GT(labels.size(), 3u);
        for (const Screen::Label& l : labels) {
            SCOPED_TRACE(l.path + " \"" + l.text + "\"");
            EXPECT_GE(l.pixels, kMinimumPixels - 1e-3) << "pixels tall";
            EXPECT_LE(l.widest, l.box.x1 - l.box.x0 + 1.0) << "a line is wider than the box " << describe(l.box);
            EXPECT_LE(l.ink.y1 - l.ink.y0, l.box.y1 - l.box.y0 + 1.0) << "the lines are taller than the box " << describe(l.box);
            if (l.onScreenCanvas) {
                EXPECT_TRUE(l.ink.x0 >= -1.0 && l.ink.y0 >= -1.0 && l.ink.x1 <= screen.width() + 1.0 && l.ink.y1 <= screen.height() + 1.0)
                    << "drawn at " << describe(l.ink) << ", off the screen";
            }
        }
        for (size_t i = 0; i < labels.size(); ++i) {
            for (size_t j = i + 1; j < labels.size(); ++j) {
                if (panelOf(labels[i].path) != panelOf(labels[j].path)) continue;
                EXPECT_FALSE(labels[i].ink.overlaps(labels[j].ink)) << labels[i].path << " " << describe(labels[i].ink) << " crosses "
                                                                     << labels[j].path << " " << describe(labels[j].ink);
            }
        }
    }

    testsupport::TempFolder tmp{testsupport::currentTestName()};
    const fs::path dir = tmp.path();
    engine::GlFont font;
};

struct Shape {
    int width, height;
    int fromWidth, fromHeight;  // a live resize from this size, or the size itself
    std::string size() const { return std::to_string(width) + "x" + std::to_string(height); }
    std::string from() const { return std::to_string(fromWidth) + "x" + std::to_string(fromHeight); }
    bool resized() const { return width != fromWidth || height != fromHeight; }
    std::string name() const { return size() + (resized() ? " resized from " + from() : ""); }
    // The script lines that take a screen shown at `from` to this shape.
    std::string resize() const {
        if (!resized()) return "";
        return "frames 3\nresize " + std::to_string(width) + " " + std::to_string(height) + "\nframes 3\n";
    }
    std::string back() const { return resized() ? "resize " + std::to_string(fromWidth) + " " + std::to_string(fromHeight) + "\n" : ""; }
};
const Shape kShapes[] = {{400, 1000, 400, 1000}, {540, 960, 540, 960}, {900, 900, 900, 900}, {1600, 900, 1600, 900},
                         {400, 1000, 1600, 900}};

TEST_F(ScreenText, ALevelsBarDialogsAndEndScreenReadWholeAtEveryWindowShape) {
    if (!font.load()) GTEST_SKIP() << "no interface font on this machine";
    // Level 5 has both live missions in its bar; level 1 is won with one tap.
    const std::string dialogs =
        "store-set Tutorial int 1\nstore-set Hints int 3\nframes 10\ndump bar\n"
        "tap-ui LevelShell/Interface/Hud/PauseButton\nframes 20\ndump pause\n"
        "tap-ui LevelShell/Interface/Pause/Panel/Hint\nframes 20\ndump hint\n"
        "tap-ui LevelShell/Interface/Confirm/Dialog/No\nframes 20\ntap-ui LevelShell/Interface/Pause/Panel/Resume\nframes 20\n"
        "tap-ui LevelShell/Interface/Hud/SettingsButton\nframes 20\ndump settings\n"
        "tap-ui LevelShell/Interface/Settings/Panel/Close\nframes 20\nstore-set Hints int 0\n"
        "tap-ui LevelShell/Interface/Hud/PauseButton\nframes 20\ntap-ui LevelShell/Interface/Pause/Panel/Hint\nframes 20\n"
        "dump no-hints\n";
    const std::string win = "store-set Tutorial int 1\nsettle\ntap 0.5 -2\nsettle\nseconds 3.2\ndump end\n";
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name());
        auto dumps = run("level05", shape.from(), shape.resize() + dialogs);
        const auto won = run("level01", shape.from(), shape.resize() + win);
        dumps.insert(won.begin(), won.end());
        for (const char* label : {"bar", "pause", "hint", "settings", "no-hints", "end"}) {
            SCOPED_TRACE(label);
            ASSERT_EQ(dumps.count(label), 1u);
            check(Screen(dumps[label], shape.width, shape.height));
        }
        // The screens shown are the ones meant.
        const auto shows = [&](const char* label, const std::string& path) {
            for (const json& o : dumps[label]["objects"])
                if (o["path"] == path) return o["activeInHierarchy"].get<bool>();
            return false;
        };
        EXPECT_TRUE(shows("bar", "LevelShell/Interface/Hud/Missions/ColorsTask/Caption"));
        EXPECT_TRUE(shows("hint", "LevelShell/Interface/Confirm/Dialog"));
        EXPECT_TRUE(shows("settings", "LevelShell/Interface/Settings/Panel"));
        EXPECT_TRUE(shows("no-hints", "LevelShell/Interface/NoHints/Dialog"));
        EXPECT_TRUE(shows("end", "LevelShell/Interface/EndScreen/Overlay"));
    }
}

TEST_F(ScreenText, TheTitleFirstRunCardAndMapReadWholeAtEveryWindowShape) {
    if (!font.load()) GTEST_SKIP() << "no interface font on this machine";
    // Eight levels won: stamps with moves against par, star needs and a closed frontier ahead;
    // back from a replay of level 3, its stamp says it was played last.
    std::string won = "store-set Level int 9\nstore-set Tutorial int 0\n";
    for (int i = 1; i <= 8; ++i)
        won += "store-set LevelTime" + std::to_string(i) + " float 5\nstore-set LevelMoves" + std::to_string(i) + " int 12\n";
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name());
        // The title is resized as it shows, and so is the map, after it has been laid out.
        auto dumps = run("MainMenu", shape.from(),
                         shape.resize() + "frames 10\ndump title\n" + won + shape.back() + "load level03\nframes 5\nload MainMenu\nframes 10\n" +
                             shape.resize() +
                             "dump card\nseconds 5.5\ndump map\n");
        for (const char* label : {"title", "card", "map"}) {
            SCOPED_TRACE(label);
            ASSERT_EQ(dumps.count(label), 1u);
            check(Screen(dumps[label], shape.width, shape.height));
        }
        bool marked = false;
        for (const json& o : dumps["map"]["objects"])
            if (o["path"] == "Map/Stamps/Stamp3/Face/LastPlayed") marked = o["activeInHierarchy"].get<bool>();
        EXPECT_TRUE(marked) << "the stamp played last is measured too";
        // The map's title keeps its box clear of the star count beside it, however narrow the bar.
        const Screen map(dumps["map"], shape.width, shape.height);
        const Box title = map.boxOf("Interface/TopBar/Title");
        for (const char* piece : {"Interface/TopBar/Tokens", "Interface/TopBar/Tokens/Star", "Interface/TopBar/Tokens/Count"})
            EXPECT_FALSE(title.overlaps(map.boxOf(piece))) << "the title " << describe(title) << " runs into " << piece << " "
                                                           << describe(map.boxOf(piece));
    }
}

}  // namespace
