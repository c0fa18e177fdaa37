/*
 * Runs script commands one after another by injecting input into the world and advancing it in
 * fixed frames. Control goes from play to execute, which picks a branch by verb; gestures pass
 * through touch or screenTouch and step a frame after each phase, so the game sees the phases in
 * separate frames. Arguments are indexed and converted without checks here, so commands must
 * already have passed the script checker. A failing command fills the error and ends the run,
 * while a quit ends it as a success.
 */
#include "app/script/ScriptPlayer.h"

#include <cmath>
#include <cstdlib>

#include "app/script/ScriptInput.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiRect.h"
#include "engine/store/Store.h"
#include "game/board/Board.h"

namespace cli {
namespace {

// Counted in frames, not wall time: 600 frames of 1/60 s are ten seconds of world time.
constexpr int kLoadFrameLimit = 600;
// Ten seconds: a move settles within a second; a board still moving after that never will.
constexpr int kSettleFrameLimit = 600;
constexpr int kDefaultDragFrames = 10;

// Text that does not start with a number gives 0 rather than an error.
float number(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

}  // namespace

bool builtAsWritten(engine::World& world, std::string& error) {
    // The cast gives null for any other kind of scene source, or for none; such a world has no
    // report to consult and passes as built.
    const auto* source = dynamic_cast<const engine::ContentSceneSource*>(world.sceneSource());
    const engine::ContentProblem* problem = source ? source->lastReport().firstUnbuilt() : nullptr;
    if (!problem) return true;
    error = "scene \"" + world.currentSceneName() + "\" cannot be built as written: " + problem->line();
    return false;
}

// Only a reference to the world is kept, so the world must outlive the player. The name is used
// solely as the prefix of error messages.
ScriptPlayer::ScriptPlayer(engine::World& world, std::string scriptName) : world_(world), scriptName_(std::move(scriptName)) {}

// Quit is tested before each frame, so fewer than the requested frames may run; a count of zero or
// less runs none.
void ScriptPlayer::step(int frames) {
    for (int i = 0; i < frames && !world_.quitRequested(); ++i) world_.frame(kFrame);
}

bool ScriptPlayer::play(const Script& script, std::string& error) {
    bool quit = false;
    for (const ScriptCommand& command : script.commands) {
        // Checked ahead of each command, so nothing after a `quit` runs, nor after a frame in
        // which the world itself asked to quit.
        if (quit || world_.quitRequested()) break;
        if (!execute(command, quit, error)) return false;
    }
    return true;
}

bool ScriptPlayer::execute(const ScriptCommand& c, bool& quit, std::string& error) {
    if (c.verb == "frames") {
        step(std::atoi(c.args[0].c_str()));
    } else if (c.verb == "settle") {
        const int limit = c.args.empty() ? kSettleFrameLimit : std::atoi(c.args[0].c_str());
        const game::Board board(world_);
        int frames = 0;
        // Tested before the first step: a board already at rest costs no frame.
        while (!board.settled() && frames < limit && !world_.quitRequested()) {
            step(1);
            ++frames;
        }
        // Asks the board again instead of comparing the count with the limit, so a board that
        // comes to rest on the very last allowed frame still passes.
        if (!board.settled())
            return fail(c, "the board was still moving after " + std::to_string(limit) + " frames", error);
    } else if (c.verb == "seconds") {
        // Rounds up to whole frames: 0.01 s is 0.6 of a frame and steps 1. The small subtraction
        // keeps a quotient that lands a hair above a whole number from costing an extra frame.
        step(static_cast<int>(std::ceil(std::strtod(c.args[0].c_str(), nullptr) / kFrame - 1e-6)));
    } else if (c.verb == "tap") {
        tap({number(c.args[0]), number(c.args[1]), 0.0f});
    } else if (c.verb == "tap-object") {
        engine::GameObject* object = world_.find(c.args[0]);
        if (!object) return fail(c, "there is no object \"" + c.args[0] + "\"", error);
        // An interface element lives on the screen, not on the board: its centre is tapped.
        if (auto* rect = object->GetComponent<engine::UiRect>()) tapScreen(*rect);
        else tap(object->transform().position());
    } else if (c.verb == "drag") {
        const engine::Vec3 from{number(c.args[0]), number(c.args[1]), 0.0f};
        const engine::Vec3 to{number(c.args[2]), number(c.args[3]), 0.0f};
        const int frames = c.args.size() == 5 ? std::atoi(c.args[4].c_str()) : kDefaultDragFrames;
        touch(Phase::Began, from);
        step(1);
        // Starts at 1 because Began already covered the start point; with 10 frames t goes 0.1,
        // 0.2 up to 1, so the last move reaches the end before the release. The whole drag steps
        // 12 frames, and a count of 0 skips the loop and its division.
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            // Interpolates on the board and converts to pixels anew each frame, so the path stays
            // fixed to the board even if the camera moves.
            touch(Phase::Moved, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0.0f});
            step(1);
        }
        touch(Phase::Ended, to);
        step(1);
    } else if (c.verb == "tap-ui") {
        engine::GameObject* object = world_.find(c.args[0]);
        auto* rect = object ? object->GetComponent<engine::UiRect>() : nullptr;
        if (!rect) return fail(c, "there is no interface element \"" + c.args[0] + "\"", error);
        tapScreen(*rect);
    } else if (c.verb == "drag-screen") {
        // Screen fractions: the finger moves over the glass whatever the camera does meanwhile
        // (a scrolling map moves its camera under the finger).
        const engine::Screen& screen = world_.service<engine::Screen>();
        // Read once, so the whole gesture uses the size at its start. On a screen 800 wide,
        // fractions 0.25 to 0.75 run from pixel 200 to 600.
        const engine::Vec2 size{static_cast<float>(screen.width), static_cast<float>(screen.height)};
        const engine::Vec2 from{number(c.args[0]) * size.x, number(c.args[1]) * size.y};
        const engine::Vec2 to{number(c.args[2]) * size.x, number(c.args[3]) * size.y};
        const int frames = c.args.size() == 5 ? std::atoi(c.args[4].c_str()) : kDefaultDragFrames;
        screenTouch(Phase::Began, from);
        step(1);
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            screenTouch(Phase::Moved, from + (to - from) * t);
            step(1);
        }
        screenTouch(Phase::Ended, to);
        step(1);
    } else if (c.verb == "key") {
        // Press and release each get a frame; released in the same frame, the key might never be
        // seen as held.
        injectKey(world_, c.args[0], true);
        step(1);
        injectKey(world_, c.args[0], false);
        step(1);
    } else if (c.verb == "store-set") {
        engine::Store& store = world_.service<engine::Store>();
        if (c.args[1] == "int") store.setInt(c.args[0], std::atoi(c.args[2].c_str()));
        else if (c.args[1] == "float") store.setFloat(c.args[0], number(c.args[2]));
        else store.setString(c.args[0], c.args[2]);
    } else if (c.verb == "resize") {
        resize(std::atoi(c.args[0].c_str()), std::atoi(c.args[1].c_str()));
    } else if (c.verb == "load") {
        auto load = world_.loadSceneAsync(c.args[0]);
        // Loading advances only as frames are run, and the loop ends at the limit, on completion
        // or on quit; the checks below sort out which.
        for (int i = 0; i < kLoadFrameLimit && !load->isDone && !world_.quitRequested(); ++i) world_.frame(kFrame);
        if (load->failed) return fail(c, "scene \"" + c.args[0] + "\" did not load: " + load->error, error);
        if (!load->isDone)
            return fail(c, "scene \"" + c.args[0] + "\" was still loading after " + std::to_string(kLoadFrameLimit) + " frames", error);
        // A load can finish and still have left parts out, so success also needs this check.
        if (std::string unbuilt; !builtAsWritten(world_, unbuilt)) return fail(c, unbuilt, error);
    } else if (c.verb == "dump") {
        dump(c.args.empty() ? "" : c.args[0]);
    } else if (c.verb == "quit") {
        quit = true;
    }
    return true;
}

void ScriptPlayer::resize(int width, int height) {
    // A resizer replaces the direct write below entirely: the screen's fields are not touched here
    // when one is set.
    if (resizer_) {
        resizer_(width, height);
        return;
    }
    engine::Screen& screen = world_.service<engine::Screen>();
    screen.width = width;
    screen.height = height;
}

void ScriptPlayer::dump(const std::string& label) {
    if (dumpList_) dumpList_->add(world_, label);
}

// Always returns false, so a branch can report and leave in one statement. The message reads like
// "demo.txt:12: there is no object ...".
bool ScriptPlayer::fail(const ScriptCommand& c, const std::string& what, std::string& error) const {
    error = scriptName_ + ":" + std::to_string(c.line) + ": " + what;
    return false;
}

// Looks up the camera on each call, unlike screenTouch, which takes pixels as they are.
void ScriptPlayer::touch(Phase phase, engine::Vec3 board) { injectTouch(world_, phase, boardToScreen(world_, board)); }

void ScriptPlayer::screenTouch(Phase phase, engine::Vec2 screen) { injectTouch(world_, phase, screen); }

void ScriptPlayer::tapScreen(const engine::UiRect& rect) {
    engine::Vec2 corners[4];
    rect.screenCorners(corners);
    // Corners 0 and 2 are diagonal, so their mean is the centre: (100, 50) and (300, 90) give
    // (200, 70). It is computed once, so press and release hit the same pixel even if the element
    // moves in between.
    const engine::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    screenTouch(Phase::Began, centre);
    step(1);
    screenTouch(Phase::Ended, centre);
    step(1);
}

void ScriptPlayer::tap(engine::Vec3 board) {
    touch(Phase::Began, board);
    step(1);
    touch(Phase::Ended, board);
    step(1);
}

}  // namespace cli
