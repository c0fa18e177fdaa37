// run SCENE: loads a scene headless, plays a script of input against it and dumps the state.
#include <cstdio>
#include <memory>

#include "app/boot/WorldSetup.h"
#include "app/cli/Command.h"
#include "app/cli/DumpOutput.h"
#include "app/cli/OptionReader.h"
#include "app/script/ScriptPlayer.h"
#include "engine/content/DumpListWriter.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/render/Screen.h"
#include "engine/store/Store.h"
#include "game/editor/LevelCode.h"
#include "game/editor/LevelSceneWriter.h"

namespace cli {
namespace {

// After parseOptions succeeds, exactly one of `scene` and `code` is set; runCommand fills in
// `scene` itself when a code was given.
struct RunOptions {
    std::string scene;
    std::string storePath;
    std::string scriptPath;
    std::string dumpPath;
    std::string contentDir = HALFLIGHT_CONTENT_DIR;
    std::string code;  // the scene is the level this code holds
    uint64_t seed = 1;
    int frames = 1;
    int width = 0, height = 0;  // the screen; 0: the engine's default
};

// Reading stops at the first mistake, since next() gives nullptr after an error. On failure
// `options` may be partly filled and should not be used.
bool parseOptions(const std::vector<std::string>& args, RunOptions& options, std::string& error) {
    OptionReader reader(args);
    while (const std::string* a = reader.next()) {
        uint64_t n = 0;
        if (*a == "--store") reader.value(options.storePath);
        else if (*a == "--script") reader.value(options.scriptPath);
        else if (*a == "--dump") reader.value(options.dumpPath);
        else if (*a == "--content") reader.value(options.contentDir);
        else if (*a == "--code") reader.value(options.code);
        else if (*a == "--seed") {
            // The number is read into `n` and copied only on success, so a bad value leaves the
            // default in place.
            if (reader.wholeNumber(n)) options.seed = n;
        } else if (*a == "--frames") {
            // The limit is checked on the 64-bit value, before the cast to int.
            if (reader.wholeNumber(n, kMaxFrames)) options.frames = static_cast<int>(n);
        } else if (*a == "--size") {
            std::string size;
            // A missing value has already been reported by value(), so this message is only for a
            // size that was given but cannot be parsed.
            if (reader.value(size) && !parseScreenSize(size, options.width, options.height))
                reader.fail("--size expects WxH (each 1 to " + std::to_string(kMaxScreenSide) + "), not \"" + size + "\"");
        } else if (!reader.positional(options.scene)) {
            reader.unexpected();
        }
    }
    if (reader.ok() && !options.code.empty() && !options.scene.empty()) reader.fail("give a SCENE or --code, not both");
    else if (reader.ok() && options.scene.empty() && options.code.empty()) reader.fail("which scene? (run SCENE ..., or run --code CODE ...)");
    error = reader.error();
    return reader.ok();
}

// What can be checked from the arguments alone, the code and the script, is checked before a world
// is set up. The output is opened only once the scene has loaded, so a scene that fails to load
// does not touch the dump file.
int runCommand(const std::vector<std::string>& args) {
    RunOptions options;
    std::string error;
    if (!parseOptions(args, options, error)) {
        std::fprintf(stderr, "halflight-cli run: %s\n", error.c_str());
        return kExitUsage;
    }

    game::LevelDesign design;
    if (!options.code.empty()) {
        if (!game::LevelCode::decode(options.code, design, error)) {
            std::fprintf(stderr, "halflight-cli run: %s\n", error.c_str());
            return kExitUsage;
        }
        // From here a coded level is loaded by name like any other scene, once install() has put
        // it into the world.
        options.scene = game::LevelSceneWriter::kSceneName;
    }

    Script script;
    bool unreadable = false;
    if (!options.scriptPath.empty() && !Script::load(options.scriptPath, script, error, &unreadable)) {
        std::fprintf(stderr, "halflight-cli run: %s\n", error.c_str());
        // A script that cannot be read is a file failure (3), while one that reads but is
        // malformed is a usage error (2).
        return unreadable ? kExitFailed : kExitUsage;
    }

    engine::World world;
    app::WorldSetupOptions setup;
    setup.contentDir = options.contentDir;
    setup.storePath = options.storePath;
    setup.memoryStore = true;
    setup.seed = options.seed;
    if (!app::setUpWorld(world, setup, &error)) {
        std::fprintf(stderr, "halflight-cli run: %s\n", error.c_str());
        return kExitFailed;
    }
    // Set before the scene loads, so objects that look at the screen size while being built see
    // the requested one. Width and height come together from --size, so testing one is enough.
    if (options.width > 0) {
        engine::Screen& screen = world.service<engine::Screen>();
        screen.width = options.width;
        screen.height = options.height;
    }
    // Needs the world that setUpWorld prepared, and must come before loadSceneNow, which looks for
    // the scene by name.
    if (!options.code.empty() && !game::LevelSceneWriter::install(world, design, error)) {
        std::fprintf(stderr, "halflight-cli run: %s\n", error.c_str());
        return kExitFailed;
    }
    if (!world.loadSceneNow(options.scene, &error) || !builtAsWritten(world, error)) {
        std::fprintf(stderr, "halflight-cli run: %s\n", error.c_str());
        return kExitFailed;
    }

    // The dumps are written as they are taken. Nothing of a failed run reaches the output: a
    // file is written beside its place and put there when the run has succeeded, and the text for
    // the standard output waits in a temporary file.
    DumpOutput output;
    if (!output.open(options.dumpPath, error)) {
        std::fprintf(stderr, "halflight-cli run: %s\n", error.c_str());
        return kExitFailed;
    }
    // Writes to the FILE owned by `output`, so `output` is declared first and outlives the writer.
    engine::DumpListWriter dumps(output.file());
    ScriptPlayer player(world, options.scriptPath);
    player.setDumpList(&dumps);
    // These frames run before the script's first command, so --frames also decides how far the
    // scene has advanced when the script starts.
    player.step(options.frames);
    if (!player.play(script, error)) {
        std::fprintf(stderr, "halflight-cli run: %s\n", error.c_str());
        return kExitFailed;
    }
    // A script without a dump of its own, or no script at all, still gives one dump of the final
    // state.
    if (player.dumpCount() == 0) player.dump("");
    // A key set by the last command has not seen the end of a frame yet.
    if (engine::Store& store = world.service<engine::Store>(); store.changed() && !store.save()) return kExitFailed;
    // The order matters: finish() completes the list while the file is open, and commit() then
    // closes and publishes it; if finish() fails, commit() is not called. The store was saved
    // before this, so a failed save publishes no dump to a regular file or the standard output.
    if (!dumps.finish() || !output.commit(error)) {
        std::fprintf(stderr, "halflight-cli run: %s\n", error.c_str());
        return kExitFailed;
    }
    return kExitOk;
}

const RegisterCommand kRegistered{
    {"run",
     "run SCENE|--code CODE [--store PATH] [--seed N] [--script FILE] [--dump FILE] [--frames N] [--size WxH] [--content DIR]",
     &runCommand}};

}  // namespace
}  // namespace cli
