// level encode SCENE|FILE: the shareable code of a level; level decode CODE --out FILE: the level
// scene a code holds, written in the content format, with its hint when the code is proven.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/boot/WorldSetup.h"
#include "app/cli/Command.h"
#include "app/cli/OptionReader.h"
#include "app/script/ScriptPlayer.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "game/editor/LevelCode.h"
#include "game/editor/LevelDesignReader.h"
#include "game/editor/LevelSceneWriter.h"
#include "game/play/LevelManager.h"

namespace cli {
namespace {

// A scene file given by path is loaded under this name, which no content file is expected to use.
constexpr const char* kFileSceneName = "EncodedLevelFile";

// Hands `code` back, so a caller can report and leave in one statement.
int fail(const std::string& message, int code) {
    std::fprintf(stderr, "halflight-cli level: %s\n", message.c_str());
    return code;
}

// "Level5" is taken as a scene name, while "Level5.json" and "levels/Level5" are taken as files.
bool looksLikePath(const std::string& arg) {
    return arg.find('/') != std::string::npos || std::filesystem::path(arg).extension() == ".json";
}

// The scene is loaded into a world and the design is read from the objects built there, not from
// the JSON. Only the code goes to the standard output; messages go to stderr, so the output can be
// piped.
int encode(const std::vector<std::string>& args) {
    OptionReader reader(args);
    std::string source, contentDir = HALFLIGHT_CONTENT_DIR, name;
    while (const std::string* a = reader.next()) {
        if (*a == "--content") reader.value(contentDir);
        else if (*a == "--name") reader.value(name);
        else if (!reader.positional(source)) reader.unexpected();
    }
    // Asked only while there is no error, so an earlier complaint about the arguments is the one
    // shown.
    if (reader.ok() && source.empty()) reader.fail("which level? (level encode SCENE|FILE)");
    if (!reader.ok()) return fail(reader.error(), kExitUsage);

    engine::Log::setQuiet(true);
    engine::World world;
    app::WorldSetupOptions setup;
    setup.contentDir = contentDir;
    setup.memoryStore = true;
    setup.sounds = false;
    std::string error;
    const std::shared_ptr<engine::ContentLibrary> library = app::setUpWorld(world, setup, &error);
    if (!library) return fail(error, kExitFailed);
    std::string scene = source;
    if (looksLikePath(source)) {
        std::string text;
        const engine::FileReadResult read = engine::readRegularFile(source, engine::ContentLibrary::kMaxFileBytes, text);
        if (!read.ok()) return fail(source + " " + (read.problem.empty() ? std::string("cannot be read") : read.problem), kExitFailed);
        // With exceptions turned off, malformed text comes back as a discarded value, tested on
        // the next line.
        const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) return fail(source + " is not a scene's JSON", kExitFailed);
        scene = kFileSceneName;
        // The file's scene is added to the library in memory, so from here a file and a named
        // scene are loaded the same way.
        if (!library->addMemoryScene(scene, parsed, error)) return fail(error, kExitFailed);
    }
    if (!world.loadSceneNow(scene, &error) || !builtAsWritten(world, error)) return fail(error, kExitFailed);
    game::LevelDesign design;
    // A level that loads but does not fit a code is a problem with the level, hence kExitProblems
    // and not kExitFailed.
    if (!game::LevelDesignReader::read(world, design, error))
        return fail(source + " cannot be written as a level code: " + error, kExitProblems);
    // A catalogue level carries its proven par from the catalogue.
    if (const game::LevelManager* manager = world.findObjectOfType<game::LevelManager>();
        design.par == 0 && manager && manager->hasSceneData())
        design.par = manager->currentSceneData.par;
    // Applied after the read, so --name replaces the name found in the scene.
    if (!name.empty()) design.name = name;
    const std::string code = game::LevelCode::encode(design, &error);
    if (code.empty()) return fail(source + " cannot be written as a level code: " + error, kExitProblems);
    std::printf("%s\n", code.c_str());
    return kExitOk;
}

// The cheap checks come first: arguments, the code, then what stands at the output path. The
// output file is replaced in the last step, so a failure before that leaves an existing one as it
// was.
int decode(const std::vector<std::string>& args) {
    OptionReader reader(args);
    std::string code, out, contentDir = HALFLIGHT_CONTENT_DIR;
    while (const std::string* a = reader.next()) {
        if (*a == "--out") reader.value(out);
        else if (*a == "--content") reader.value(contentDir);
        else if (!reader.positional(code)) reader.unexpected();
    }
    if (reader.ok() && code.empty()) reader.fail("which code? (level decode CODE --out FILE)");
    if (reader.ok() && out.empty()) reader.fail("where to? (level decode CODE --out FILE)");
    if (!reader.ok()) return fail(reader.error(), kExitUsage);
    game::LevelDesign design;
    std::string error;
    // The code is itself an argument, so a bad one counts as a usage error.
    if (!game::LevelCode::decode(code, design, error)) return fail(error, kExitUsage);
    // Checked early because the rename at the end would put a plain file in the place of a device
    // or FIFO.
    if (const std::string kind = engine::nonRegularKind(out); !kind.empty())
        return fail(out + " is " + kind + ", not a file to write the level to", kExitFailed);
    // A proven code's hint is made as `solve --hints` makes a shipped level's, by playing its
    // winning moves on a world set up as the game's are.
    nlohmann::ordered_json scene;
    // The content folder is needed only to make a hint, so a code without a solution decodes even
    // when that folder is missing.
    if (!design.solution.empty()) {
        engine::Log::setQuiet(true);
        std::error_code ec;
        // With the error_code form, a folder that is missing or cannot be examined gives false
        // instead of an exception.
        if (!std::filesystem::is_directory(contentDir, ec))
            return fail("the content folder " + contentDir + " is not a readable directory", kExitFailed);
        // Comes before playableScene, so the worlds are prepared by the time the hint is made.
        app::prepareProofWorlds(contentDir);
    }
    if (!game::LevelSceneWriter::playableScene(design, scene, error)) return fail(error, kExitProblems);
    const std::string text = scene.dump(1) + "\n";
    // A new file renamed over the old one: an interrupted write leaves no half level.
    const std::string temporary = out + ".new";
    {
        // The enclosing block ends the stream's life, which flushes and closes the file before it
        // is renamed.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file) return fail("cannot write " + temporary, kExitFailed);
    }
    std::error_code renamed;
    // The temporary file is in the same folder as `out`, so the rename normally stays within one
    // file system, where it can replace the file in one step.
    std::filesystem::rename(temporary, out, renamed);
    if (renamed) return fail("cannot write " + out + ": " + renamed.message(), kExitFailed);
    std::fprintf(stderr, "level decode: %s, %zu pieces, %zu blobs, par %d%s -> %s\n", game::boardSizeName(design.size),
                 design.pieces.size(), design.blobs.size(), design.par, design.solution.empty() ? "" : ", with its hint", out.c_str());
    return kExitOk;
}

int levelCommand(const std::vector<std::string>& args) {
    if (args.empty()) return fail("expected encode or decode (level encode SCENE|FILE, level decode CODE --out FILE)", kExitUsage);
    // `begin() + 1` is valid because an empty list has been turned away above. OptionReader keeps
    // a reference to its arguments, so this copy must live until encode or decode returns.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "encode") return encode(rest);
    if (args[0] == "decode") return decode(rest);
    return fail("unknown level verb \"" + args[0] + "\" (encode or decode)", kExitUsage);
}

// Constructed during static initialisation, which puts the verb in the table without a central
// list naming it.
const RegisterCommand kRegistered{
    {"level", "level encode SCENE|FILE [--name TEXT] [--content DIR] | level decode CODE --out FILE [--content DIR]", &levelCommand}};

}  // namespace
}  // namespace cli
