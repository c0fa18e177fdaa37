// halflight: the game in a desktop window.
//   halflight [--scene NAME] [--code CODE] [--store PATH] [--window WxH] [--seed N] [--content DIR]
//             [--screenshot FILE.png] [--screenshot-after FRAMES] [--quality 0|1|2] [--frame-log 1]
// F12 writes the frame to the --screenshot file, or without it to a new file named after the
// moment in the game's data folder (beside the saved progress); with --screenshot-after the game
// writes it after that many frames and quits.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/platform/DesktopShell.h"
#include "engine/render/QualitySettings.h"
#include "engine/store/Store.h"
#include "app/boot/WorldSetup.h"
#include "engine/audio/openal/OpenALAudioBackend.h"
#include "game/editor/LevelLink.h"

namespace {

// The menu opens the level the player reached (the store's "Level").
constexpr const char* kDefaultScene = "MainMenu";

struct Options {
    std::string scene = kDefaultScene;
    std::string code;  // a shared level to open first
    std::string storePath;
    std::string contentDir = HALFLIGHT_CONTENT_DIR;
    std::string screenshot;
    int screenshotAfter = 0;
    int width = 540, height = 960;
    int quality = -1;
    bool frameLog = false;
    uint64_t seed = 0;
    bool seedGiven = false;
};

bool wholeNumber(const std::string& text, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    // Out of range is an error, not the nearest number strtoll can give.
    return !text.empty() && *end == '\0' && errno != ERANGE;
}

bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            error = "usage";
            return false;
        }
        if (i + 1 >= argc) {
            error = a + (a.rfind("--", 0) == 0 ? " needs a value" : ": unexpected argument");
            return false;
        }
        const std::string v = argv[++i];
        long long n = 0;
        if (a == "--scene") o.scene = v;
        else if (a == "--code") o.code = v;
        else if (a == "--store") o.storePath = v;
        else if (a == "--content") o.contentDir = v;
        else if (a == "--screenshot") o.screenshot = v;
        else if (a == "--screenshot-after" && wholeNumber(v, n) && n > 0) o.screenshotAfter = static_cast<int>(n);
        else if (a == "--quality" && wholeNumber(v, n) && n >= 0 && n <= 2) o.quality = static_cast<int>(n);
        else if (a == "--frame-log" && (v == "0" || v == "1")) o.frameLog = v == "1";
        else if (a == "--seed" && wholeNumber(v, n) && n >= 0) {
            o.seed = static_cast<uint64_t>(n);
            o.seedGiven = true;
        } else if (a == "--window" && std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) == 2 && o.width > 0 && o.height > 0) {
        } else {
            error = "bad option " + a + " " + v;
            return false;
        }
    }
    return true;
}

int run(const Options& options) {
    // The shell is made before the world and so outlives it: the world's GL objects and the
    // context go while the window system is still up, and the window closes last.
    engine::DesktopShell desktop;
    engine::World world;
    app::WorldSetupOptions setup;
    setup.contentDir = options.contentDir;
    setup.storePath = options.storePath;
    setup.installAudioDevice = [](engine::World& w) { engine::installAudioDevice(w); };
    setup.soundsInBackground = true;
    setup.seed = options.seed;
    std::string error;
    if (!app::setUpWorld(world, setup, &error)) {
        std::fprintf(stderr, "halflight: %s\n", error.c_str());
        return 1;
    }
    if (options.quality >= 0) world.service<engine::QualitySettings>().pinLevel(options.quality);

    engine::ShellOptions shell;
    shell.width = options.width;
    shell.height = options.height;
    shell.screenshotPath = options.screenshot;
    // Without --screenshot, F12 shots go next to the saved progress: the game's data folder.
    const std::filesystem::path dataFolder =
        std::filesystem::path(options.storePath.empty() ? engine::Store::defaultPath() : options.storePath).parent_path();
    shell.screenshotFolder = dataFolder.empty() ? std::string(".") : dataFolder.string();
    shell.screenshotAfterFrames = options.screenshotAfter;
    shell.frameLog = options.frameLog;
    if (!desktop.open(world, shell, error)) {
        std::fprintf(stderr, "halflight: %s\n", error.c_str());
        return 1;
    }
    app::finishWorldSetup(world);
    const std::string scene = options.code.empty() ? options.scene : game::LevelLink::open(world, options.code);
    if (!world.loadSceneNow(scene, &error)) {
        std::fprintf(stderr, "halflight: cannot load scene %s: %s\n", scene.c_str(), error.c_str());
        return 1;
    }
    return desktop.run(world);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        if (error != "usage") std::fprintf(stderr, "halflight: %s\n", error.c_str());
        std::fprintf(stderr,
                     "usage: halflight [--scene NAME] [--code CODE] [--store PATH] [--window WxH] [--seed N] [--content DIR]\n"
                     "                 [--quality 0|1|2] [--screenshot FILE.png] [--screenshot-after FRAMES]\n"
                     "                 [--frame-log 1]\n");
        return 2;
    }
    if (!engine::DesktopShell::displayAvailable()) {
        std::fprintf(stderr, "halflight: no display; run headless with halflight-cli (halflight-cli run SCENE, halflight-cli screenshot SCENE --out FILE.png)\n");
        return 1;
    }
    if (!options.seedGiven) options.seed = std::random_device{}();
    // Content faults are reported where scenes are built; this is the last guard, so that the
    // program ends with a line that says why instead of an abort.
    try {
        return run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "halflight: stopped: %s\n", e.what());
        return 1;
    }
}
