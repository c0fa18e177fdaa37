#include "engine/platform/DesktopShell.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/object/Clipboard.h"
#include "engine/core/ProcessClock.h"
#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/PngFile.h"

namespace engine {

namespace {

// The desktop's clipboard through SDL, which reads it in the window system's own way.
class SdlClipboard : public Clipboard {
public:
    bool readText(std::string& out) override {
        if (!SDL_HasClipboardText()) return false;
        char* text = SDL_GetClipboardText();
        if (!text) return false;
        out = text;
        SDL_free(text);
        return true;
    }
};

// The frame rate when the world asks for none.
constexpr int kIdleFrameRate = 60;
// Frames stepped after input even when the world asks for none: what reacts to a tap a frame
// later (a button that comes back once a glide has stopped) is seen before the window sleeps.
constexpr int kFramesAfterInput = 3;


// The window's GL ES 3 context and its default framebuffer.
class WindowSurface final : public GlSurface {
public:
    // Takes over the context, which the destructor deletes, but only borrows the window, which
    // DesktopShell destroys.
    WindowSurface(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    ~WindowSurface() override {
        // The world owning the renderer must go before the shell that made its window; a
        // context deleted after SDL_Quit is a call into a window system that has shut down.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            Log::error("the GL context outlived the desktop shell (destroy the world before the shell)");
            return;
        }
        SDL_GL_DeleteContext(context_);
    }
    void makeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }
    // Gives drawable pixels, not window points; on a high-DPI display a 400-point-wide window may
    // be 800 pixels wide.
    void size(int& width, int& height) const override { SDL_GL_GetDrawableSize(window_, &width, &height); }
    unsigned framebuffer() const override { return 0; }
    void present() override { SDL_GL_SwapWindow(window_); }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

// Returns false for a key the engine has no name for and leaves `key` untouched, so callers must
// test the result before reading it. The Android back button shares Escape, and the keypad's Enter
// shares Enter.
bool keyOf(SDL_Keycode code, Key& key) {
    switch (code) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: key = Key::Escape; return true;
        case SDLK_RETURN: case SDLK_KP_ENTER: key = Key::Enter; return true;
        case SDLK_SPACE: key = Key::Space; return true;
        case SDLK_LEFT: key = Key::Left; return true;
        case SDLK_RIGHT: key = Key::Right; return true;
        case SDLK_UP: key = Key::Up; return true;
        case SDLK_DOWN: key = Key::Down; return true;
        case SDLK_BACKSPACE: key = Key::Backspace; return true;
        case SDLK_TAB: key = Key::Tab; return true;
        case SDLK_F1: key = Key::F1; return true;
        case SDLK_F2: key = Key::F2; return true;
        case SDLK_F3: key = Key::F3; return true;
        default: return false;
    }
}

}  // namespace

DesktopShell::DesktopShell() = default;

// `window_` is still null when `open` failed before making a window or was never called; SDL_Quit
// may be called in either case.
DesktopShell::~DesktopShell() {
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_Quit();
}

// On Linux this looks only at the environment and connects to nothing, so a set variable doesn't
// prove that `open` will succeed.
bool DesktopShell::displayAvailable() {
#if defined(__linux__)
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

bool DesktopShell::open(World& world, const ShellOptions& options, std::string& error) {
    options_ = options;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as touches, not as a mouse too
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                          options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    }
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("cannot create a GL ES 3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0 && dpi > 0.0f)
        world.service<Screen>().dpi = dpi;
    auto backend = GlRenderBackend::create(world, std::make_unique<WindowSurface>(window, context), error);
    if (!backend) return false;
    backend->setDrawOnDemand(true);
    world.install<GlRenderBackend, RenderBackend>(std::move(backend));
    world.service<Input>();
    world.install<SdlClipboard, Clipboard>(std::make_unique<SdlClipboard>());
    if (options.onOpened) options.onOpened(world);
    return true;
}

bool DesktopShell::pumpEvents(World& world) {
    bool meaningful = false;
    Input& input = world.service<Input>();
    SDL_Window* window = static_cast<SDL_Window*>(window_);
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    // Window points (origin top-left) to drawable pixels (origin bottom-left).
    auto toScreen = [&](float x, float y) {
        return Vec2{x * static_cast<float>(dw) / static_cast<float>(ww), static_cast<float>(dh) - y * static_cast<float>(dh) / static_cast<float>(wh)};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Everything but a pointer moving with no button held means something to the game.
        if (e.type != SDL_MOUSEMOTION || (e.motion.state & SDL_BUTTON_LMASK)) meaningful = true;
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    if (auto* backend = world.findService<RenderBackend>()) backend->requestRedraw();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // The game reads the new size at the start of the next frame and refits its
                    // cameras, board border and interface to it; a minimised window (no pixels)
                    // keeps the last size so nothing is fitted to nothing.
                    int nw = 0, nh = 0, ndw = 0, ndh = 0;
                    SDL_GetWindowSize(window, &nw, &nh);
                    SDL_GL_GetDrawableSize(window, &ndw, &ndh);
                    if (nw > 0 && nh > 0 && ndw > 0 && ndh > 0) {
                        ww = nw, wh = nh, dw = ndw, dh = ndh;  // later events of this batch map to the new size
                        Screen& screen = world.service<Screen>();
                        if (screen.width != dw || screen.height != dh)
                            Log::info("window resized to " + std::to_string(dw) + "x" + std::to_string(dh));
                        screen.width = dw;
                        screen.height = dh;
                    }
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) input.injectTouch(0, TouchPhase::Began, toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) input.injectTouch(0, TouchPhase::Ended, toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.state & SDL_BUTTON_LMASK) input.injectTouch(0, TouchPhase::Moved, toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEWHEEL: {
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                input.injectWheel({e.wheel.preciseX * flip, e.wheel.preciseY * flip},
                                  toScreen(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)));
                break;
            }
            case SDL_FINGERDOWN: case SDL_FINGERUP: case SDL_FINGERMOTION: {
                const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
                const int finger = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
                input.injectTouch(finger, phase, toScreen(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh)));
                break;
            }
            case SDL_KEYDOWN: case SDL_KEYUP: {
                if (e.key.keysym.sym == SDLK_F12 && e.type == SDL_KEYDOWN) screenshotRequested_ = true;
                Key key;
                if (!e.key.repeat && keyOf(e.key.keysym.sym, key)) input.injectKey(key, e.type == SDL_KEYDOWN);
                break;
            }
            default: break;
        }
    }
    return meaningful;
}

// A fixed path wins over the folder and is reused for each shot. An empty result means that
// neither is configured.
std::string DesktopShell::nextScreenshotPath() const {
    if (!options_.screenshotPath.empty()) return options_.screenshotPath;
    if (options_.screenshotFolder.empty()) return {};
    namespace fs = std::filesystem;
    const fs::path folder = options_.screenshotFolder;
    std::error_code ec;
    // The error-code overload doesn't throw; if the folder can't be made, the failure shows up
    // when the file is written.
    fs::create_directories(folder, ec);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Two shots in one second get a counter rather than overwriting each other.
    fs::path path = folder / ("halflight-" + std::string(stamp) + ".png");
    // The second shot of a second ends in -2, the third in -3, and the counter stops at 999.
    for (int n = 2; fs::exists(path, ec) && n < 1000; ++n)
        path = folder / ("halflight-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
    return path.string();
}

bool DesktopShell::screenshot(World& world, const std::string& path) {
    auto* backend = world.findService<RenderBackend>();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // The tests short-circuit in order, so pixels are read only with a backend present and written
    // only once they have been read.
    if (!backend || !backend->readPixels(rgba, w, h) || !writePng(path, rgba, w, h)) {
        Log::error("cannot write the screenshot " + path);
        return false;
    }
    Log::info("screenshot written to " + path);
    return true;
}

int DesktopShell::run(World& world) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto ticks = [] { return SDL_GetPerformanceCounter(); };
    uint64_t last = ticks();
    int frames = 0;
    uint64_t secondStart = last;
    int drawnThisSecond = 0, steppedThisSecond = 0;
    bool stepNow = true;  // the first frame, and after input or a due timer
    int afterInput = 0;   // frames still to step after input, for what answers a frame later
    while (!quit_ && !world.quitRequested()) {
        if (pumpEvents(world)) {
            stepNow = true;
            afterInput = kFramesAfterInput;
        }
        uint64_t now = ticks();
        if (stepNow) {
            stepNow = false;
            const float dt = static_cast<float>(static_cast<double>(now - last) / frequency);
            last = now;
            world.frame(dt);
            ++frames;
            if (frames == 1)
                Log::info("first frame drawn " + std::to_string(millisecondsSinceProcessStart()) +
                          " ms after the process started (processor " + std::to_string(processorMilliseconds()) + " ms)");
            // The backend swapped in the frame; read back before the next frame draws over it. A
            // double-buffered window keeps the back buffer's content only until the next draw, so
            // the frame is drawn once more for the read.
            const bool timed = options_.screenshotAfterFrames > 0 && frames == options_.screenshotAfterFrames;
            const std::string shotPath = screenshotRequested_ || timed ? nextScreenshotPath() : std::string();
            if (screenshotRequested_ && shotPath.empty()) {
                Log::warning("F12: no screenshot folder to write to");
                screenshotRequested_ = false;
            }
            if ((screenshotRequested_ || timed) && !shotPath.empty()) {
                if (auto* gl = dynamic_cast<GlRenderBackend*>(world.findService<RenderBackend>())) gl->renderNow(world);
                screenshot(world, shotPath);
                screenshotRequested_ = false;
                if (timed) break;
            }
            const RenderBackend* backend = world.findService<RenderBackend>();
            const bool drew = !backend || !backend->drawOnDemand() || backend->drewLastFrame();
            drawnThisSecond += drew ? 1 : 0;
            ++steppedThisSecond;
        }
        if (options_.frameLog && now - secondStart >= SDL_GetPerformanceFrequency()) {
            Log::info("frames drawn " + std::to_string(drawnThisSecond) + " of " + std::to_string(steppedThisSecond) +
                      " in the last second");
            secondStart = now;
            drawnThisSecond = steppedThisSecond = 0;
        }
        // A frame that must come now (something moves, a routine waits a frame) is paced at the
        // target frame rate: vsync usually waits for us; without it (or above the target) sleep.
        const bool settling = afterInput > 0;
        if (settling) --afterInput;
        const double due = options_.screenshotAfterFrames > 0 || settling ? 0.0 : world.secondsUntilDue();
        const int target = world.time().targetFrameRate > 0 ? world.time().targetFrameRate : kIdleFrameRate;
        const double budget = 1.0 / target;
        const double spent = static_cast<double>(ticks() - now) / frequency;
        if (due <= 0.0) {
            if (spent < budget - 0.002) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
            stepNow = true;
            continue;
        }
        // Otherwise nothing changes until input comes or the earliest timed wait is due: the
        // window sleeps till then. A wait longer than the world's largest step is slept in steps
        // of that size, so game time keeps up with the clock. With nothing pending at all, the
        // world's clocks stand still while it sleeps: nothing is waiting for time to pass.
        const bool timerPending = std::isfinite(due);
        double sleep = timerPending ? std::min(due, static_cast<double>(world.time().maximumDeltaTime)) : 3600.0;
        sleep = std::max(sleep, budget - spent);
        if (options_.frameLog) sleep = std::min(sleep, std::max(0.0, 1.0 - static_cast<double>(ticks() - secondStart) / frequency));
        const uint64_t sleptFrom = ticks();
        const bool input = SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(sleep * 1000.0))) != 0;
        const double slept = static_cast<double>(ticks() - sleptFrom) / frequency;
        if (!timerPending) last += ticks() - sleptFrom;
        if (timerPending && slept + 0.0005 >= std::min(due, sleep)) stepNow = true;
        (void)input;  // pumped at the top of the loop; it steps a frame only when it means something
    }
    return 0;
}

}  // namespace engine
