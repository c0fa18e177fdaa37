#pragma once
// The web shell, the desktop shell's counterpart in a browser page. Use:
//   engine::WebShellOptions options;                   // the page's <canvas id="canvas">
//   engine::WebShell& shell = *new engine::WebShell;   // lives as long as the page
//   if (!shell.open(world, options, error)) ...        // WebGL 2 context, GL backend, events
//   shell.run(world);                                  // returns; the browser calls the frames
// What it does: a WebGL 2 context on the canvas, whose drawing buffer is its CSS size times the
// device pixel ratio (at most kMaxPixelRatio, a phone's own density) and is engine::Screen (a
// change is logged as "window resized to WxH"); fingers as touches 1..n and the mouse as touch 0, the wheel, keys
// (Escape, and the browser's back button as Escape); one frame per animation frame while
// something moves, none while nothing is pending (the loop sleeps until input, a resize or the
// world's next due timer; `Module.halflight.sleeping` says so), the tab is hidden or the page
// holds the game (a phone turned on its side), drawn only when it would look different from the
// last one drawn; the
// audio device resumed on the first touch, click or key (browsers
// start it silent); the store's file copied to the browser's storage after every save; the
// engine's Vibration through the page's Module.halflight.vibrate, where the browser can vibrate.
// What it does not do: text input, gamepads, full-screen requests (the page asks for those).
//
// The page sees `Module.halflight`: `frames` (frames run), `drawn` (frames that drew),
// `longestFrameMs` (the longest any frame's own work took, until the page sets it back to 0),
// `firstFrameMs` (page load to the first frame), `saves` / `saveErrors` (copies to the browser's storage
// finished / failed), `held` (the page holds the game), and `onFirstFrame`, called once when the
// first frame is on screen. The page holds and releases the game with
// `Module.ccall("halflight_hold", null, ["number"], [1 or 0])`.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class World;

struct WebShellOptions {
    std::string canvas = "#canvas";
    // Each frame advances the world by this many seconds instead of the time that passed (0):
    // the browser checks compare runs frame by frame with the command-line tool.
    float fixedFrameSeconds = 0.0f;
    // Runs once the context and the renderer exist (the audio device starts here).
    std::function<void(World&)> onOpened;
    // Runs after every frame, with the number of frames run so far.
    std::function<void(World&, uint64_t)> afterFrame;
};

class WebShell {
public:
    static constexpr double kMaxPixelRatio = 3.0;
    // The browser's storage keeps the files below this folder (mounted by the page before the
    // program starts; see SavedProgress.js).
    static constexpr const char* kSaveFolder = "/save";

    WebShell() = default;
    WebShell(const WebShell&) = delete;
    WebShell& operator=(const WebShell&) = delete;

    bool open(World& world, const WebShellOptions& options, std::string& error);
    // Hands the frame loop to the browser and returns at once.
    void run(World& world);
    // Held by the page: no frames run, as while the tab is hidden, until released.
    void setHeld(bool held);

private:
    friend struct WebEvents;
    void frame();
    void fitCanvas();
    void userGesture();
    void setHidden(bool hidden);
    // After a frame: stops the animation frames while the world has nothing to do, until input,
    // a resize or its next due timer (wake(); `input` when it is the player's).
    void sleepIfIdle();
    void wake(bool input = true);

    WebShellOptions options_;
    World* world_ = nullptr;
    double lastFrameMs_ = 0.0;
    uint64_t frames_ = 0;
    uint64_t drawn_ = 0;
    bool audioRunning_ = false;
    bool mouseHeld_ = false;
    bool touchScreen_ = false;
    bool hidden_ = false;
    bool held_ = false;
    bool sleeping_ = false;
    bool clockStill_ = false;  // asleep with nothing pending: the world's clocks stand still
    long timer_ = 0;
    static constexpr int kFramesAfterInput = 3;
    int afterInput_ = 0;  // frames still to run after input before the loop may sleep
    // Hidden or held: no frames at all. Pauses or resumes the loop when that changed.
    bool paused() const { return hidden_ || held_; }
    void pauseOrResume(bool wasPaused);
};

}  // namespace engine
