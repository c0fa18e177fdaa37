#pragma once
// The desktop shell. Use:
//   engine::ShellOptions options;                     // 540 x 960 portrait, resizable
//   if (!engine::DesktopShell::displayAvailable()) ... // say how to run headless instead
//   engine::DesktopShell shell;
//   if (!shell.open(world, options, error)) ...        // window, GL ES 3 context, GL backend
//   shell.run(world);                                  // until the window closes or world.quit()
// What it does: a high-DPI aware, resizable window whose drawable size is engine::Screen (a resize
// is logged as "window resized to WxH" and the game refits to it on the next frame); vsync plus frame
// pacing to Time::targetFrameRate while something moves; when nothing is pending (no tween,
// transition, frame wait or input) the window sleeps until the next input or the world's next due
// timer, and steps no frame; frames drawn only when something visible changed; the first-frame
// line counts from the process's start; the mouse as touch 0 and touch-screen fingers as touches 1..n;
// Escape and the Android back key as Key::Escape (with Enter, Space, arrows, Backspace, Tab, F1-F3).
// What it does not do: audio (the `onOpened` hook is where the audio device is started), text
// input, gamepads.
#include <functional>
#include <string>

namespace engine {

class World;

struct ShellOptions {
    int width = 540;
    int height = 960;
    std::string title = "Halflight";
    bool vsync = true;
    // Runs once the window and the renderer exist (the audio device starts here).
    std::function<void(World&)> onOpened;
    // F12 writes the current frame to this PNG when set (the end-to-end tests use it)...
    std::string screenshotPath;
    // ...and otherwise to a new file named after the moment, in this folder (the game's data
    // folder), created when missing.
    std::string screenshotFolder;
    // Writes `screenshotPath` after this many frames and quits (0: never).
    int screenshotAfterFrames = 0;
    // Logs once a second how many frames were drawn and how many stepped ("frames drawn D of S
    // in the last second"), for tests and measurements of an idle window.
    bool frameLog = false;
};

class DesktopShell {
public:
    DesktopShell();
    ~DesktopShell();
    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;

    // A display to open a window on (X11/Wayland, or a desktop without either variable).
    static bool displayAvailable();
    bool open(World& world, const ShellOptions& options, std::string& error);
    // The frame loop; returns the process exit code.
    int run(World& world);
    // Writes the last drawn frame as PNG.
    bool screenshot(World& world, const std::string& path);

private:
    // True when an event came that the world should see in a frame.
    bool pumpEvents(World& world);
    // Where the next screenshot goes: the given file, else a new one in the folder ("" if neither).
    std::string nextScreenshotPath() const;
    ShellOptions options_;
    void* window_ = nullptr;
    bool quit_ = false;
    bool screenshotRequested_ = false;
};

}  // namespace engine
