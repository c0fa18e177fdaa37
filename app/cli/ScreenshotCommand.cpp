// screenshot SCENE --out FILE.png [--script FILE] [--size WxH] [--frames N] [--quality 0|1|2]
// Loads a scene headless, steps it (and plays the input script, like `run`), then draws one
// frame with the GL ES 3 renderer on an offscreen EGL context and writes it as PNG.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/boot/WorldSetup.h"
#include "app/cli/Command.h"
#include "app/cli/OptionReader.h"
#include "app/script/ScriptPlayer.h"
#include "engine/object/World.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/OffscreenSurface.h"
#include "engine/render/gl/PngFile.h"

namespace cli {
namespace {

// Options and the script's syntax are checked before the world or the GL surface exists, so a
// mistyped argument costs no setup. Those mistakes return kExitUsage, while a script that can't be
// read and every later failure return kExitFailed.
int runScreenshotCommand(const std::vector<std::string>& args) {
    std::string scene, out, scriptPath, contentDir = HALFLIGHT_CONTENT_DIR;
    // A quality of -1 stands for "no --quality given" and leaves the level unpinned; 0 to 2 pin
    // it.
    int width = 540, height = 960, frames = 30, quality = -1;
    OptionReader reader(args);
    while (const std::string* a = reader.next()) {
        uint64_t n = 0;
        std::string size;
        if (*a == "--out") reader.value(out);
        else if (*a == "--script") reader.value(scriptPath);
        else if (*a == "--content") reader.value(contentDir);
        else if (*a == "--size") {
            // A missing value stops at the first test, so it isn't reported as a malformed size
            // too. On a bad size width and height keep their defaults.
            if (reader.value(size) && !parseScreenSize(size, width, height))
                reader.fail("--size expects WxH (each 1 to " + std::to_string(kMaxScreenSide) + "), not \"" + size + "\"");
        } else if (*a == "--frames") {
            // The limit is far below the top of int, so the narrowing cast loses nothing.
            if (reader.wholeNumber(n, 1'000'000)) frames = static_cast<int>(n);
        } else if (*a == "--quality") {
            if (reader.wholeNumber(n, 2)) quality = static_cast<int>(n);
        } else if (!reader.positional(scene)) {
            reader.unexpected();
        }
    }
    if (!reader.ok()) {
        std::fprintf(stderr, "screenshot: %s\n", reader.error().c_str());
        return kExitUsage;
    }
    if (scene.empty() || out.empty()) {
        std::fprintf(stderr, "usage: screenshot SCENE --out FILE.png [--script FILE] [--size WxH] [--frames N] [--quality 0|1|2]\n");
        return kExitUsage;
    }
    std::string error;
    Script script;
    bool unreadable = false;
    // Without --script nothing is loaded and the script stays empty, so play gets no commands
    // later.
    if (!scriptPath.empty() && !Script::load(scriptPath, script, error, &unreadable)) {
        std::fprintf(stderr, "screenshot: %s\n", error.c_str());
        return unreadable ? kExitFailed : kExitUsage;
    }

    engine::World world;
    auto surface = engine::OffscreenSurface::create(width, height, error);
    if (!surface) {
        std::fprintf(stderr, "screenshot: %s\n", error.c_str());
        return kExitFailed;
    }
    // The pointer must be taken before the move below, which empties `surface`. The surface object
    // itself stays where it is, and the resizer needs it after the backend owns it.
    engine::OffscreenSurface* canvas = surface.get();
    auto backend = engine::GlRenderBackend::create(world, std::move(surface), error);
    if (!backend) {
        std::fprintf(stderr, "screenshot: %s\n", error.c_str());
        return kExitFailed;
    }
    // The backend goes in, and the quality is pinned, before the world is set up and the scene
    // loaded, so both steps already find them in place.
    engine::GlRenderBackend& gl = world.install<engine::GlRenderBackend, engine::RenderBackend>(std::move(backend));
    if (quality >= 0) world.service<engine::QualitySettings>().pinLevel(quality);
    app::WorldSetupOptions setup;
    setup.contentDir = contentDir;
    setup.memoryStore = true;
    if (!app::setUpWorld(world, setup, &error)) {
        std::fprintf(stderr, "screenshot: %s\n", error.c_str());
        return kExitFailed;
    }
    if (!world.loadSceneNow(scene, &error)) {
        std::fprintf(stderr, "screenshot: cannot load scene %s: %s\n", scene.c_str(), error.c_str());
        return kExitFailed;
    }
    ScriptPlayer player(world, scriptPath);
    // The renderer reads the screen's size from its surface at every frame, so a script's
    // resize resizes the surface, as a window's does.
    player.setResizer([&world, canvas](int w, int h) {
        canvas->resize(w, h);
        engine::Screen& screen = world.service<engine::Screen>();
        screen.width = w;
        screen.height = h;
    });
    // These frames come before the script's own: with the default 30, a script of `frames 10` has
    // the picture taken after 40.
    player.step(frames);
    if (!player.play(script, error)) {
        std::fprintf(stderr, "screenshot: %s\n", error.c_str());
        return kExitFailed;
    }
    gl.renderNow(world);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // When the pixels can't be read back, no file is written. w and h come from the readback, not
    // from --size, so the line printed at the end gives the picture's real size even after a
    // script's resize.
    if (!gl.readPixels(rgba, w, h) || !engine::writePng(out, rgba, w, h)) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", out.c_str());
        return kExitFailed;
    }
    std::printf("%s: %dx%d\n", out.c_str(), w, h);
    return kExitOk;
}

// Constructing this constant is what registers the command. The form is spelled out again in the
// usage message above, so change both together.
const RegisterCommand kRegistered{{"screenshot", "screenshot SCENE --out FILE.png [--script FILE] [--size WxH] [--frames N] [--quality 0|1|2]", &runScreenshotCommand}};

}  // namespace
}  // namespace cli
