#pragma once
// Plays a checked Script against a world at a fixed 1/60 s per frame, writing out the dumps it
// asks for. Used by `run`, and by any verb that wants to drive a scene before acting on it.
//
//   cli::Script script;
//   if (!cli::Script::load(path, script, error)) ...
//   cli::ScriptPlayer player(world, path);
//   if (!player.play(script, error)) ...   // error: "FILE:LINE: what"
#include <functional>
#include <string>

#include "app/script/Script.h"
#include "app/script/ScriptInput.h"
#include "engine/content/DumpListWriter.h"
#include "engine/core/Vec3.h"

namespace engine {
class UiRect;
class World;
}  // namespace engine

namespace cli {

// False, with `error`, when the world's current scene had to leave something out because it
// cannot be built as written (a template cycle, an unknown template, nesting too deep): playing
// on with a stand-in would report success for a scene that is not there.
bool builtAsWritten(engine::World& world, std::string& error);

class ScriptPlayer {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    ScriptPlayer(engine::World& world, std::string scriptName);

    // Every command in order until the end, `quit` or the world asks to quit. False with `error`
    // when a command could not be carried out (a missing object, a scene that did not load).
    bool play(const Script& script, std::string& error);
    bool execute(const ScriptCommand& command, bool& quit, std::string& error);
    void step(int frames);
    // Gives the world a new screen size, as a resized window does; the game sees it on the next
    // frame. Without a resizer of its own (a verb that draws sets one to resize its surface) the
    // world's screen is set directly.
    void resize(int width, int height);
    void setResizer(std::function<void(int width, int height)> resizer) { resizer_ = std::move(resizer); }

    // Where the dumps go, each written as it is taken (none is kept): without a list, `dump`
    // commands take nothing.
    void setDumpList(engine::DumpListWriter* list) { dumpList_ = list; }
    // Takes a dump now (the `dump` command).
    void dump(const std::string& label);
    size_t dumpCount() const { return dumpList_ ? dumpList_->count() : 0; }

private:
    bool fail(const ScriptCommand& command, const std::string& what, std::string& error) const;
    void touch(Phase phase, engine::Vec3 board);
    void screenTouch(Phase phase, engine::Vec2 screen);
    void tap(engine::Vec3 board);
    void tapScreen(const engine::UiRect& rect);

    engine::World& world_;
    std::string scriptName_;
    engine::DumpListWriter* dumpList_ = nullptr;
    std::function<void(int, int)> resizer_;
};

}  // namespace cli
