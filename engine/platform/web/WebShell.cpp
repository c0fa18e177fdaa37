#include "engine/platform/web/WebShell.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Vibration.h"
#include "engine/object/Clipboard.h"
#include "engine/object/World.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/store/Store.h"

namespace engine {

namespace {

// The touch callbacks cancel every touch (no scrolling, zooming or made-up mouse events). A touch
// the browser has already committed to (cancelable false: it sends such touches after the page
// went full screen, while it counts a scroll as running) cannot be cancelled, and asking logs a
// console error; for those the request is dropped before the callbacks run, the touch still counts.
EM_JS(void, keepUncancellableTouchesQuiet, (const char* selector), {
    var canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) return;
    ["touchstart", "touchmove", "touchend", "touchcancel"].forEach(function(type) {
        canvas.addEventListener(type, function(event) {
            if (!event.cancelable) event.preventDefault = function() {};
        }, {capture: true, passive: true});
    });
});

// A buzz through the page (navigator.vibrate, where the browser has it).
EM_JS(int, canVibrate, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });
EM_JS(void, vibrate, (const int* pattern, int count), {
    var milliseconds = [];
    for (var i = 0; i < count; ++i) milliseconds.push(HEAP32[(pattern >> 2) + i]);
    if (Module.halflight.vibrate) Module.halflight.vibrate(milliseconds);
});

// The page's one shell, for halflight_hold.
WebShell* pageShell = nullptr;

// Asks the browser for the clipboard's text (navigator.clipboard.readText, a promise); the answer
// comes back through halflight_clipboard_answer. A text longer than any level code is cut to just
// past that length before it enters the program: a huge clipboard costs nothing, and is still
// refused as too long.
EM_JS(void, readClipboard, (int request), {
    var answer = function(ok, text) { Module.ccall("halflight_clipboard_answer", null, ["number", "number", "string"], [request, ok, text]); };
    if (!navigator.clipboard || !navigator.clipboard.readText) {
        answer(0, "this browser does not let pages read the clipboard");
        return;
    }
    navigator.clipboard.readText().then(function(text) {
        answer(1, String(text).slice(0, 4097));
    }, function(error) {
        answer(0, String((error && error.message) || error || "refused").slice(0, 200));
    });
});

// The page's clipboard: every read is a request the browser answers later, which the next
// frame delivers (and the answer wakes a sleeping loop to run that frame).
class WebClipboard final : public Clipboard {
public:
    explicit WebClipboard(World& world) : world_(world) {}
    bool readText(std::string&) override { return false; }
    void requestText(Answer answer) override {
        const int request = next_++;
        waiting_[request] = std::move(answer);
        readClipboard(request);
    }
    void answered(int request, bool ok, std::string text) {
        if (waiting_.count(request) == 0) return;
        answers_.push_back({request, ok, std::move(text)});
        world_.requestFrame();
    }
    void onFrameBegin(World&) override {
        std::vector<Delivery> due;
        due.swap(answers_);
        for (Delivery& d : due) {
            const auto found = waiting_.find(d.request);
            if (found == waiting_.end()) continue;
            Answer answer = std::move(found->second);
            waiting_.erase(found);
            answer(d.ok, d.text);
        }
    }

private:
    struct Delivery {
        int request;
        bool ok;
        std::string text;
    };
    World& world_;
    int next_ = 1;
    std::map<int, Answer> waiting_;
    std::vector<Delivery> answers_;
};

WebClipboard* pageClipboard = nullptr;

// The file-backed store of the page's world, for halflight_store_merge.
Store* savedStore = nullptr;

// The canvas's WebGL 2 context; the browser shows what was drawn when the frame callback returns.
class CanvasSurface final : public GlSurface {
public:
    CanvasSurface(std::string canvas, EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) : canvas_(std::move(canvas)), context_(context) {}
    ~CanvasSurface() override { emscripten_webgl_destroy_context(context_); }
    void makeCurrent() override { emscripten_webgl_make_context_current(context_); }
    void size(int& width, int& height) const override { emscripten_get_canvas_element_size(canvas_.c_str(), &width, &height); }
    unsigned framebuffer() const override { return 0; }

private:
    std::string canvas_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
};

bool keyOf(const char* name, Key& key) {
    struct Entry {
        const char* name;
        Key key;
    };
    // "GoBack" and "BrowserBack" are what some phones' back keys report.
    static constexpr Entry kKeys[] = {
        {"Escape", Key::Escape}, {"GoBack", Key::Escape}, {"BrowserBack", Key::Escape}, {"Enter", Key::Enter},
        {" ", Key::Space},       {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},  {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down}, {"Backspace", Key::Backspace}, {"Tab", Key::Tab},     {"F1", Key::F1},
        {"F2", Key::F2},         {"F3", Key::F3},
    };
    for (const Entry& e : kKeys) {
        if (std::strcmp(name, e.name) == 0) {
            key = e.key;
            return true;
        }
    }
    return false;
}

}  // namespace

// The browser's events, turned into the engine's input. Positions arrive in CSS pixels from the
// canvas's top-left; the engine wants drawing-buffer pixels from the bottom-left.
struct WebEvents {
    static Vec2 toScreen(WebShell& shell, double cssX, double cssY) {
        double cssWidth = 1.0, cssHeight = 1.0;
        emscripten_get_element_css_size(shell.options_.canvas.c_str(), &cssWidth, &cssHeight);
        int width = 1, height = 1;
        emscripten_get_canvas_element_size(shell.options_.canvas.c_str(), &width, &height);
        cssWidth = std::max(cssWidth, 1.0);
        cssHeight = std::max(cssHeight, 1.0);
        return {static_cast<float>(cssX * width / cssWidth), static_cast<float>(height - cssY * height / cssHeight)};
    }

    // Window events carry page coordinates; the canvas need not sit at the page's corner.
    static Vec2 clientToScreen(WebShell& shell, double clientX, double clientY) {
        const double left = EM_ASM_DOUBLE({ var c = document.querySelector(UTF8ToString($0)); return c ? c.getBoundingClientRect().left : 0; },
                                          shell.options_.canvas.c_str());
        const double top = EM_ASM_DOUBLE({ var c = document.querySelector(UTF8ToString($0)); return c ? c.getBoundingClientRect().top : 0; },
                                         shell.options_.canvas.c_str());
        return toScreen(shell, clientX - left, clientY - top);
    }

    static EM_BOOL touch(int type, const EmscriptenTouchEvent* e, void* data) {
        WebShell& shell = *static_cast<WebShell*>(data);
        Input& input = shell.world_->service<Input>();
        const TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? TouchPhase::Began
                                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                                 : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                                      : TouchPhase::Cancelled;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            // Touch identifiers are small and reused; finger 0 is the mouse.
            const int finger = 1 + static_cast<int>(t.identifier & 0xffff);
            input.injectTouch(finger, phase, toScreen(shell, t.targetX, t.targetY));
        }
        shell.wake();
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) shell.userGesture();
        return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
    }

    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* e, void* data) {
        WebShell& shell = *static_cast<WebShell*>(data);
        Input& input = shell.world_->service<Input>();
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                if (e->button != 0) return EM_FALSE;
                input.injectTouch(0, TouchPhase::Began, toScreen(shell, e->targetX, e->targetY));
                shell.wake();
                shell.mouseHeld_ = true;
                shell.userGesture();
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                if (!shell.mouseHeld_) return EM_FALSE;
                input.injectTouch(0, TouchPhase::Moved, clientToScreen(shell, e->clientX, e->clientY));
                shell.wake();
                return EM_FALSE;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                if (e->button != 0 || !shell.mouseHeld_) return EM_FALSE;
                shell.mouseHeld_ = false;
                input.injectTouch(0, TouchPhase::Ended, clientToScreen(shell, e->clientX, e->clientY));
                shell.wake();
                shell.userGesture();
                return EM_FALSE;
            default: return EM_FALSE;
        }
    }

    static EM_BOOL wheel(int, const EmscriptenWheelEvent* e, void* data) {
        WebShell& shell = *static_cast<WebShell*>(data);
        // Notches as the desktop counts them (y > 0 away from the user); browsers report pixels,
        // lines or pages toward the user.
        const double perNotch = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
        shell.world_->service<Input>().injectWheel(
            {static_cast<float>(e->deltaX / perNotch), static_cast<float>(-e->deltaY / perNotch)},
            toScreen(shell, e->mouse.targetX, e->mouse.targetY));
        shell.wake();
        return EM_TRUE;
    }

    static EM_BOOL key(int type, const EmscriptenKeyboardEvent* e, void* data) {
        WebShell& shell = *static_cast<WebShell*>(data);
        if (type == EMSCRIPTEN_EVENT_KEYDOWN) shell.userGesture();
        Key key;
        if (!keyOf(e->key, key)) return EM_FALSE;
        if (!e->repeat) shell.world_->service<Input>().injectKey(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
        shell.wake();
        return EM_TRUE;
    }

    static EM_BOOL visibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
        static_cast<WebShell*>(data)->setHidden(e->hidden != 0);
        return EM_FALSE;
    }

    static EM_BOOL resize(int, const EmscriptenUiEvent*, void* data) {
        static_cast<WebShell*>(data)->wake();  // the next frame fits the canvas to its new size
        return EM_FALSE;
    }

    static void frame(void* data) { static_cast<WebShell*>(data)->frame(); }
    static void timer(void* data) { static_cast<WebShell*>(data)->wake(false); }
};

bool WebShell::open(World& world, const WebShellOptions& options, std::string& error) {
    options_ = options;
    world_ = &world;
    pageShell = this;
    const char* canvas = options_.canvas.c_str();

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attributes);
    if (context <= 0) {
        error = "this browser cannot give the canvas a WebGL 2 context (error " + std::to_string(context) + ")";
        return false;
    }
    emscripten_webgl_make_context_current(context);
    touchScreen_ = EM_ASM_INT({ return (navigator.maxTouchPoints || 0) > 0 ? 1 : 0; }) != 0;
    fitCanvas();
    auto backend = GlRenderBackend::create(world, std::make_unique<CanvasSurface>(options_.canvas, context), error);
    if (!backend) return false;
    // As on the desktop, a frame that would look like the last one is not drawn; the browser
    // keeps showing the last one.
    backend->setDrawOnDemand(true);
    world.install<GlRenderBackend, RenderBackend>(std::move(backend));
    world.service<Input>();
    pageClipboard = &world.install<WebClipboard, Clipboard>(std::make_unique<WebClipboard>(world));
    if (canVibrate())
        world.service<Vibration>().device = [](const std::vector<int>& pattern) { vibrate(pattern.data(), static_cast<int>(pattern.size())); };

    keepUncancellableTouchesQuiet(canvas);
    emscripten_set_touchstart_callback(canvas, this, EM_FALSE, &WebEvents::touch);
    emscripten_set_touchmove_callback(canvas, this, EM_FALSE, &WebEvents::touch);
    emscripten_set_touchend_callback(canvas, this, EM_FALSE, &WebEvents::touch);
    emscripten_set_touchcancel_callback(canvas, this, EM_FALSE, &WebEvents::touch);
    emscripten_set_mousedown_callback(canvas, this, EM_FALSE, &WebEvents::mouse);
    // A drag that leaves the canvas still moves and ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebEvents::mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebEvents::mouse);
    emscripten_set_wheel_callback(canvas, this, EM_FALSE, &WebEvents::wheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebEvents::key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebEvents::key);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebEvents::visibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebEvents::resize);

    // The browser's back button is the game's back key: one history entry of our own is kept on
    // top, and going back from it is turned into Escape.
    EM_ASM({
        if (!window.history || !window.history.pushState) return;
        window.history.pushState({halflight : true}, "");
        Module.halflight.backListener = function() {
            window.dispatchEvent(new KeyboardEvent("keydown", {key : "Escape"}));
            window.dispatchEvent(new KeyboardEvent("keyup", {key : "Escape"}));
            window.history.pushState({halflight : true}, "");
        };
        window.addEventListener("popstate", Module.halflight.backListener);
    });

    // Every save is copied to the browser's storage at once: a reload, or a tab closed later,
    // finds it there.
    if (Store* store = world.findService<Store>(); store && store->isFileBacked()) {
        store->onSaved = [] { EM_ASM({ if (Module.halflightSyncSave) Module.halflightSyncSave(); }); };
        savedStore = store;
    }

    if (options_.onOpened) options_.onOpened(world);
    return true;
}

void WebShell::fitCanvas() {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(options_.canvas.c_str(), &cssWidth, &cssHeight);
    if (cssWidth < 1.0 || cssHeight < 1.0) return;  // not laid out (or hidden): keep the last size
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, kMaxPixelRatio);
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int current = 0, currentHeight = 0;
    emscripten_get_canvas_element_size(options_.canvas.c_str(), &current, &currentHeight);
    if (current != width || currentHeight != height) {
        // A resized canvas loses its picture.
        emscripten_set_canvas_element_size(options_.canvas.c_str(), width, height);
        if (auto* backend = world_->findService<RenderBackend>()) backend->requestRedraw();
    }
    Screen& screen = world_->service<Screen>();
    // A CSS pixel is about a 160th of an inch on a phone and a 96th on a desktop screen.
    screen.dpi = static_cast<float>((touchScreen_ ? 160.0 : 96.0) * ratio);
    if (screen.width != width || screen.height != height) {
        if (frames_ > 0) Log::info("window resized to " + std::to_string(width) + "x" + std::to_string(height));
        screen.width = width;
        screen.height = height;
    }
}

void WebShell::userGesture() {
    // Browsers keep sound off until the player touches the page; the first gesture turns it on.
    if (audioRunning_) return;
    audioRunning_ = EM_ASM_INT({
        if (typeof AL === "undefined" || !AL.currentCtx || !AL.currentCtx.audioCtx) return 0;
        var audio = AL.currentCtx.audioCtx;
        if (audio.state !== "running") audio.resume();
        return audio.state === "running" ? 1 : 0;
    }) != 0;
}

void WebShell::setHidden(bool hidden) {
    const bool wasPaused = paused();
    hidden_ = hidden;
    pauseOrResume(wasPaused);
}

void WebShell::setHeld(bool held) {
    const bool wasPaused = paused();
    held_ = held;
    EM_ASM({ Module.halflight.held = $0 != 0; }, held ? 1 : 0);
    pauseOrResume(wasPaused);
}

void WebShell::pauseOrResume(bool wasPaused) {
    if (paused() == wasPaused) return;
    if (paused()) {
        emscripten_pause_main_loop();
        // Nothing is drawn meanwhile; a save still pending goes to storage now.
        if (Store* store = world_->findService<Store>(); store && store->changed()) store->save();
    } else {
        // The time away is not a frame: the clock picks up where it stopped.
        lastFrameMs_ = emscripten_get_now();
        if (auto* backend = world_->findService<RenderBackend>()) backend->requestRedraw();
        if (sleeping_) wake(false);
        else emscripten_resume_main_loop();
    }
}

void WebShell::run(World&) {
    lastFrameMs_ = emscripten_get_now();
    emscripten_set_main_loop_arg(&WebEvents::frame, this, 0, EM_FALSE);
}

void WebShell::frame() {
    World& world = *world_;
    fitCanvas();
    const double now = emscripten_get_now();
    const float dt = options_.fixedFrameSeconds > 0.0f ? options_.fixedFrameSeconds : static_cast<float>((now - lastFrameMs_) / 1000.0);
    lastFrameMs_ = now;
    world.frame(dt);
    // The frame's own work (the browser's drawing of it not included), the longest kept until
    // the page resets it: what a hitch costs.
    const double frameMs = emscripten_get_now() - now;
    ++frames_;
    const RenderBackend* backend = world.findService<RenderBackend>();
    if (!backend || !backend->drawOnDemand() || backend->drewLastFrame()) ++drawn_;
    EM_ASM({
        var h = Module.halflight;
        h.frames = $0;
        h.drawn = $1;
        h.longestFrameMs = Math.max(h.longestFrameMs || 0, $2);
    }, static_cast<double>(frames_), static_cast<double>(drawn_), frameMs);
    if (frames_ == 1) {
        // emscripten_get_now counts from the page's start: this is what the player waits.
        const double sincePageStart = emscripten_get_now();
        Log::info("first frame drawn " + std::to_string(std::lround(sincePageStart)) + " ms after the page started loading");
        EM_ASM({
            var h = Module.halflight;
            h.firstFrameMs = $0;
            if (h.onFirstFrame) h.onFirstFrame();
        }, sincePageStart);
    }
    if (options_.afterFrame) options_.afterFrame(world, frames_);
    if (!world.quitRequested()) sleepIfIdle();
    if (world.quitRequested()) {
        emscripten_cancel_main_loop();
        Log::info("the game has quit");
        // The back button leaves the page again: our history entry goes.
        EM_ASM({
            var h = Module.halflight;
            if (h.backListener) {
                window.removeEventListener("popstate", h.backListener);
                h.backListener = null;
                window.history.back();
            }
            if (h.onQuit) h.onQuit();
        });
    }
}

void WebShell::sleepIfIdle() {
    // The browser checks step frame by frame at a fixed step; they never sleep. A few frames
    // follow input even when the world asks for none, as on the desktop.
    if (options_.fixedFrameSeconds > 0.0f) return;
    if (afterInput_ > 0) {
        --afterInput_;
        return;
    }
    const double due = world_->secondsUntilDue();
    if (due <= 0.0) return;
    // Nothing changes until input comes or the earliest timed wait is due: no animation frames
    // till then. A long wait is slept in steps of the world's largest, so game time keeps up;
    // with nothing pending at all the world's clocks stand still while it sleeps.
    sleeping_ = true;
    clockStill_ = !std::isfinite(due);
    emscripten_pause_main_loop();
    EM_ASM({ Module.halflight.sleeping = true; });
    if (!clockStill_) {
        const double sleep = std::min(due, static_cast<double>(world_->time().maximumDeltaTime));
        timer_ = emscripten_set_timeout(&WebEvents::timer, sleep * 1000.0, this);
    }
}

void WebShell::wake(bool input) {
    if (input) afterInput_ = kFramesAfterInput;
    if (!sleeping_) return;
    sleeping_ = false;
    if (timer_) emscripten_clear_timeout(timer_);
    timer_ = 0;
    if (clockStill_) lastFrameMs_ = emscripten_get_now() - 1000.0 / 60.0;
    EM_ASM({ Module.halflight.sleeping = false; });
    if (!paused()) emscripten_resume_main_loop();
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void halflight_clipboard_answer(int request, int ok, const char* text) {
    if (engine::pageClipboard) engine::pageClipboard->answered(request, ok != 0, text ? text : "");
}

extern "C" EMSCRIPTEN_KEEPALIVE void halflight_hold(int held) {
    if (engine::pageShell) engine::pageShell->setHeld(held != 0);
}

// Called by SavedProgress.js when the browser's storage holds a file another tab wrote since this
// one last copied: the page has put that file in the save folder, and a save merges it with what
// this tab holds (the same rules as two windows on one file) and writes the merged file there.
extern "C" EMSCRIPTEN_KEEPALIVE int halflight_store_merge() {
    return engine::savedStore && engine::savedStore->save() ? 1 : 0;
}
