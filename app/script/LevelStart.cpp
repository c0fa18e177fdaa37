/*
 * Builds a fresh world, puts the wanted level into it, and runs it until the board settles, so
 * that callers get a level ready to search. A level comes from a design, a scene file or the
 * content folder, in that order of preference. The same file writes found moves back out as a
 * script with matching waits.
 */
#include "app/script/LevelStart.h"

#include <nlohmann/json.hpp>

#include "app/boot/WorldSetup.h"
#include "app/script/Script.h"
#include "app/script/ScriptPlayer.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/core/FileRead.h"
#include "engine/object/World.h"
#include "game/editor/LevelSceneWriter.h"
#include "game/play/LevelManager.h"

namespace cli {

namespace {

// Adds the file's scene to the world's content library under `name`, in memory only. It needs a
// world whose scene source is a content source, so it must run after the world is set up.
bool installSceneFile(engine::World& world, const std::string& name, const std::string& path, std::string& error) {
    auto* source = dynamic_cast<engine::ContentSceneSource*>(world.sceneSource());
    if (!source) {
        error = "this world reads no content to add " + path + " to";
        return false;
    }
    std::string text;
    const engine::FileReadResult read = engine::readRegularFile(path, engine::ContentLibrary::kMaxFileBytes, text);
    if (!read.ok()) {
        error = path + ": " + (read.problem.empty() ? std::string("cannot be read") : read.problem);
        return false;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object.
    // The one test below thus catches both broken JSON and JSON of another kind, such as an array.
    const nlohmann::json scene = nlohmann::json::parse(text, nullptr, false);
    if (!scene.is_object()) {
        error = path + ": is not a scene (a JSON object)";
        return false;
    }
    return source->library().addMemoryScene(name, scene, error);
}

}  // namespace

std::unique_ptr<engine::World> startLevel(const LevelStartOptions& options, std::string& error) {
    auto world = std::make_unique<engine::World>();
    app::WorldSetupOptions setup;
    if (!options.contentDir.empty()) setup.contentDir = options.contentDir;
    setup.memoryStore = true;
    setup.seed = options.seed;
    if (!app::setUpWorld(*world, setup, &error)) return nullptr;
    // The scene is loaded by name, so a design or file must be installed under that name before
    // the load. Any failure returns null and the half-built world goes with its pointer.
    const std::string scene = options.design ? std::string(game::LevelSceneWriter::kSceneName) : options.scene;
    if (options.design && !game::LevelSceneWriter::install(*world, *options.design, error)) return nullptr;
    if (!options.design && !options.sceneFile.empty() && !installSceneFile(*world, scene, options.sceneFile, error)) return nullptr;
    if (!world->loadSceneNow(scene, &error) || !builtAsWritten(*world, error)) return nullptr;
    if (!world->findObjectOfType<game::LevelManager>()) {
        error = "scene \"" + scene + "\" has no LevelManager, so it cannot be won";
        return nullptr;
    }
    // `run` steps one frame before its script starts; the script then waits for the board.
    Script script;
    if (!Script::parse("settle\n", "level start", script, error)) return nullptr;
    ScriptPlayer player(*world, "level start");
    player.step(1);
    if (!player.play(script, error)) return nullptr;
    return world;
}

// Two moves give settle, first move, settle, second move, settle, seconds 3. No moves give just
// the first settle and the final wait.
std::string solutionScript(const std::vector<game::BoardMove>& moves) {
    std::string script = "settle\n";
    for (const game::BoardMove& move : moves) script += move.input() + "\nsettle\n";
    // The end screen follows the confirmed win after 2.7 s.
    script += "seconds 3\n";
    return script;
}

}  // namespace cli
