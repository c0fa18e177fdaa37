// solve LEVEL | solve --all: searches the player's moves for the shortest win of a level on the
// level's own board in fast mode, and prints the win as a `run` script of the player's input.
// With --hints it makes
// the level's hint from that win instead (--write puts it into the level's file); with
// --check-hints it follows the level's hint from the start and checks that it wins.
#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/script/HintCheck.h"
#include "app/cli/HintWriter.h"
#include "app/cli/CatalogueLevels.h"
#include "app/cli/Command.h"
#include "app/cli/OncePerLine.h"
#include "app/script/LevelStart.h"
#include "app/cli/OptionReader.h"
#include "app/cli/ParWriter.h"
#include "app/script/ScriptPlayer.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "game/board/BoardSearch.h"
#include "game/editor/LevelCode.h"
#include "game/editor/LevelSceneWriter.h"
#include "game/play/LevelManager.h"

namespace cli {
namespace {

struct SolveOptions {
    std::string level;
    bool all = false;
    std::string contentDir = HALFLIGHT_CONTENT_DIR;
    std::string outPath;     // one level: the script goes here instead of stdout
    std::string scriptsDir;  // --all: one script per level, named after its scene
    uint64_t seed = 1;
    game::SearchLimits limits;
    bool hints = false;       // make the level's hint from its shortest win
    bool write = false;       // ... and write it into the level's file
    bool checkHints = false;  // follow the level's hint and check that it wins
    bool writePar = false;    // write each level's shortest win into the catalogue as its par
    std::string code;         // --code: the level is the one this code holds
    std::shared_ptr<const game::LevelDesign> design;
};

int defaultJobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

bool parseOptions(const std::vector<std::string>& args, SolveOptions& o, std::string& error) {
    OptionReader reader(args);
    o.limits.jobs = defaultJobs();
    while (const std::string* a = reader.next()) {
        double n = 0.0;
        if (*a == "--all") o.all = true;
        // Every state is restored in place now; the option stays so that old command lines work.
        else if (*a == "--restore") continue;
        else if (*a == "--jobs") {
            if (reader.positiveNumber(n)) o.limits.jobs = static_cast<int>(std::min(n, 1024.0));
        }
        else if (*a == "--hints") o.hints = true;
        else if (*a == "--write") o.write = true;
        else if (*a == "--check-hints") o.checkHints = true;
        else if (*a == "--write-par") o.writePar = true;
        else if (*a == "--content") reader.value(o.contentDir);
        else if (*a == "--out") reader.value(o.outPath);
        else if (*a == "--code") reader.value(o.code);
        else if (*a == "--scripts") reader.value(o.scriptsDir);
        else if (*a == "--seed") {
            uint64_t seed = 0;
            if (reader.wholeNumber(seed)) o.seed = seed;
        } else if (*a == "--max-states") {
            if (reader.positiveNumber(n)) o.limits.maxStates = static_cast<size_t>(n);
        } else if (*a == "--max-seconds") {
            if (reader.positiveNumber(n)) o.limits.maxSeconds = n;
        } else if (!reader.positional(o.level)) {
            reader.unexpected();
        }
    }
    if (reader.ok() && !o.code.empty() && (o.all || !o.level.empty())) reader.fail("give a LEVEL, --all or --code, only one");
    else if (reader.ok() && !o.code.empty() && (o.write || o.writePar)) reader.fail("a level from --code has no file to write into");
    else if (reader.ok() && o.all && !o.level.empty()) reader.fail("give a LEVEL or --all, not both");
    else if (reader.ok() && !o.all && o.level.empty() && o.code.empty()) reader.fail("which level? (solve LEVEL, solve --all or solve --code CODE)");
    else if (reader.ok() && o.write && !o.hints) reader.fail("--write writes a level's hint: give --hints too");
    else if (reader.ok() && o.hints && o.all && !o.write) reader.fail("--all --hints needs --write (one hint per level file)");
    else if (reader.ok() && o.writePar && (o.hints || o.checkHints)) reader.fail("--write-par goes with a plain solve, not with hints");
    error = reader.error();
    return reader.ok();
}

// Plays script text through the same player `run` uses.
bool runScript(engine::World& world, const std::string& text, std::string& error) {
    Script script;
    if (!Script::parse(text, "solver", script, error)) return false;
    ScriptPlayer player(world, "solver");
    return player.play(script, error);
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Rewrites one content file through `splice` (which keeps the rest of the text byte for byte):
// read as any content file is read, then a new file renamed over the old one, so an
// interrupted write never leaves half a level or half a catalogue.
template <typename Splice>
bool rewriteContentFile(const std::filesystem::path& path, std::string& error, Splice splice) {
    std::string text;
    const engine::FileReadResult read = engine::readRegularFile(path.string(), engine::ContentLibrary::kMaxFileBytes, text);
    if (!read.ok()) {
        error = path.string() + " " + (read.problem.empty() ? std::string("cannot be read") : read.problem);
        return false;
    }
    std::string updated;
    if (!splice(text, updated, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    const std::filesystem::path temporary = path.string() + ".new";
    if (!writeFile(temporary.string(), updated)) {
        error = "cannot write " + temporary.string();
        return false;
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, path, renamed);
    if (renamed) {
        error = "cannot replace " + path.string() + ": " + renamed.message();
        return false;
    }
    return true;
}

struct Solved {
    game::SearchResult result;
    std::string script;
};

LevelStartOptions startOptionsFor(const SolveOptions& o, const std::string& scene) {
    LevelStartOptions start;
    start.scene = scene;
    start.contentDir = o.contentDir;
    start.seed = o.seed;
    start.design = o.design.get();
    return start;
}

game::SearchResult search(const SolveOptions& o, const std::string& scene) {
    const LevelStartOptions start = startOptionsFor(o, scene);
    return game::BoardSearch::shortest(
        // The workers set their worlds up side by side, each on its own thread.
        [&](std::string& error) { return startLevel(start, error); },
        o.limits, [&](const game::SearchProgress& p) {
            std::fprintf(stderr, "solve %s: %zu states, %.0f states/s, depth %zu\n", scene.c_str(), p.states,
                         p.seconds > 0 ? static_cast<double>(p.states) / p.seconds : 0.0, p.depth);
        });
}

Solved solveWithin(const SolveOptions& o, const std::string& scene) {
    Solved solved;
    solved.result = search(o, scene);
    if (solved.result.outcome == game::SearchOutcome::Solved) solved.script = solutionScript(solved.result.solution);
    return solved;
}

Solved solveOne(const SolveOptions& o, const std::string& scene) {
    const OncePerLine quietRepeats;
    return solveWithin(o, scene);
}

// Every level of the catalogue, several at once: each level's search runs in one world of its
// own on one of up to `jobs` threads (a level's own search then runs as a single job), so a
// whole catalogue of small levels is proved in the time of its deepest ones. The results come
// back in catalogue order.
std::vector<Solved> solveAll(const SolveOptions& o, const std::vector<CatalogueLevel>& levels) {
    std::vector<Solved> results(levels.size());
    const size_t workers = std::min(levels.size(), static_cast<size_t>(std::max(1, o.limits.jobs)));
    SolveOptions each = o;
    if (workers > 1) each.limits.jobs = 1;
    const OncePerLine quietRepeats;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < levels.size(); i = next++) results[i] = solveWithin(each, levels[i].scene);
    };
    std::vector<std::thread> threads;
    for (size_t t = 1; t < workers; ++t) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    return results;
}

std::string why(const game::SearchResult& r, const SolveOptions& o) {
    switch (r.outcome) {
        case game::SearchOutcome::WonAtStart: return "the level is won before the player makes a move";
        case game::SearchOutcome::Unsolvable: return "no sequence of moves wins the level";
        case game::SearchOutcome::StateLimit:
            return "gave up after " + std::to_string(o.limits.maxStates) + " states (--max-states)";
        case game::SearchOutcome::TimeLimit:
        {
            // As given: 0.5 s is not "0 s".
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", o.limits.maxSeconds);
            return std::string("gave up after ") + seconds + " s (--max-seconds)";
        }
        case game::SearchOutcome::Failed: return r.error;
        case game::SearchOutcome::Solved: break;
    }
    return "";
}

struct Hinted {
    game::SearchResult result;
    int levelIndex = 0;
    size_t steps = 0;
    nlohmann::ordered_json hints;
    std::string error;  // the hint could not be made from a solution
};

// Solves the level, then plays the shortest win once more, frame by frame as a player would,
// noting which elements each move changes, and makes the hint from the winning board.
Hinted hintOne(const SolveOptions& o, const std::string& scene) {
    const OncePerLine quietRepeats;
    Hinted h;
    h.result = search(o, scene);
    if (h.result.outcome != game::SearchOutcome::Solved) return h;
    std::string error;
    std::unique_ptr<engine::World> world = startLevel(startOptionsFor(o, scene), error);
    if (!world) {
        h.error = error;
        return h;
    }
    h.levelIndex = game::LevelManager::instance ? game::LevelManager::instance->currentLevel : 0;
    HintRecorder recorder(*world);
    for (const game::BoardMove& move : h.result.solution) {
        if (!runScript(*world, move.input() + "\nsettle\n", error)) {
            h.error = error;
            return h;
        }
        recorder.afterMove(*world, move.path);
    }
    const std::vector<HintStep> steps = recorder.steps(*world);
    if (steps.empty()) {
        h.error = "the winning moves change no element a hint could show";
        return h;
    }
    h.steps = steps.size();
    h.hints = hintsObject(h.levelIndex, steps);
    return h;
}

bool writeHints(const SolveOptions& o, const std::string& scene, const nlohmann::ordered_json& hints, std::string& error) {
    engine::ContentLibrary library(o.contentDir);
    const std::string* relative = library.scenePath(scene);
    if (!relative) {
        error = "there is no scene \"" + scene + "\" in " + o.contentDir;
        return false;
    }
    const std::filesystem::path path = std::filesystem::path(o.contentDir) / *relative;
    return rewriteContentFile(path, error, [&](const std::string& text, std::string& updated, std::string& why) {
        return spliceHints(text, hints, updated, why);
    });
}

// The pars go into the catalogue's own text, through a new file renamed over the old one.
bool writePars(const SolveOptions& o, const std::map<int, int>& pars, std::string& error) {
    const std::filesystem::path path = std::filesystem::path(o.contentDir) / "data" / "catalogue.json";
    return rewriteContentFile(path, error, [&](const std::string& text, std::string& updated, std::string& why) {
        return splicePar(text, pars, updated, why);
    });
}

// How hard the search found the level: the branching factor b that a tree of the solution's
// depth would need to hold every state explored (b^moves = states). Near 1 the level is a
// corridor; the larger, the more plausible choices at every step.
double branching(const game::SearchResult& r) {
    if (r.solution.empty() || r.statesExplored < 2) return 0.0;
    return std::pow(static_cast<double>(r.statesExplored), 1.0 / static_cast<double>(r.solution.size()));
}

HintCheckResult checkOne(const SolveOptions& o, const std::string& scene) {
    const OncePerLine quietRepeats;
    std::string error;
    std::unique_ptr<engine::World> world = startLevel(startOptionsFor(o, scene), error);
    if (!world) {
        HintCheckResult failed;
        failed.error = error;
        return failed;
    }
    return followHints(*world, &runScript);
}

// --hints and --check-hints over the chosen levels: one line per level on stderr.
int hintsCommand(const SolveOptions& o, const std::vector<CatalogueLevel>& levels) {
    int failures = 0;
    for (const CatalogueLevel& level : levels) {
        if (o.hints) {
            const Hinted h = hintOne(o, level.scene);
            const game::SearchResult& r = h.result;
            if (r.outcome != game::SearchOutcome::Solved || !h.error.empty()) {
                ++failures;
                std::fprintf(stderr, "halflight-cli solve: %s: %s\n", level.scene.c_str(),
                             h.error.empty() ? why(r, o).c_str() : h.error.c_str());
                continue;
            }
            if (!o.write) {
                const std::string text = h.hints.dump(1) + "\n";
                if (o.outPath.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
                else if (!writeFile(o.outPath, text)) {
                    std::fprintf(stderr, "halflight-cli solve: cannot write %s\n", o.outPath.c_str());
                    return kExitFailed;
                }
            } else {
                std::string error;
                if (!writeHints(o, level.scene, h.hints, error)) {
                    std::fprintf(stderr, "halflight-cli solve: %s\n", error.c_str());
                    return kExitFailed;
                }
            }
            std::fprintf(stderr, "%s: hint of level %d from a %zu-move win: %zu steps%s\n", level.scene.c_str(), h.levelIndex,
                         r.solution.size(), h.steps, o.write ? ", written" : "");
        }
        if (o.checkHints) {
            const HintCheckResult c = checkOne(o, level.scene);
            if (!c.won) {
                ++failures;
                std::fprintf(stderr, "halflight-cli solve: %s: following the hint does not win: %s\n", level.scene.c_str(),
                             c.error.c_str());
                continue;
            }
            std::fprintf(stderr, "%s: following the hint wins: %d steps, %d moves\n", level.scene.c_str(), c.steps, c.moves);
        }
    }
    return failures == 0 ? kExitOk : kExitProblems;
}

std::string summary(const std::string& scene, const game::SearchResult& r) {
    char text[256];
    if (r.outcome == game::SearchOutcome::Solved)
        std::snprintf(text, sizeof text, "%s: solved, %zu moves, %zu states explored, %.2f s", scene.c_str(),
                      r.solution.size(), r.statesExplored, r.seconds);
    else
        std::snprintf(text, sizeof text, "%s: %s, %zu states explored, %.2f s", scene.c_str(),
                      game::outcomeName(r.outcome), r.statesExplored, r.seconds);
    return text;
}

int solveCommand(const std::vector<std::string>& args) {
    SolveOptions o;
    std::string error;
    if (!parseOptions(args, o, error)) {
        std::fprintf(stderr, "halflight-cli solve: %s\n", error.c_str());
        return kExitUsage;
    }
    engine::Log::setQuiet(true);
    if (!o.code.empty()) {
        auto design = std::make_shared<game::LevelDesign>();
        if (!game::LevelCode::decode(o.code, *design, error)) {
            std::fprintf(stderr, "halflight-cli solve: %s\n", error.c_str());
            return kExitUsage;
        }
        o.design = std::move(design);
        o.level = game::LevelSceneWriter::kSceneName;
    }

    std::vector<CatalogueLevel> levels;
    const bool byNumber = !o.all && isLevelNumber(o.level);
    if ((o.all || byNumber) && !readCatalogue(o.contentDir, levels, error)) {
        std::fprintf(stderr, "halflight-cli solve: %s\n", error.c_str());
        return kExitFailed;
    }

    // One level asked for by scene name, or by its number in the catalogue.
    const std::string scene = o.all ? o.level : sceneForLevel(o.level, levels, error);
    if (!o.all && scene.empty()) {
        std::fprintf(stderr, "halflight-cli solve: %s\n", error.c_str());
        return kExitFailed;
    }

    if (o.hints || o.checkHints) {
        if (!o.all) levels = {CatalogueLevel{0, scene, ""}};
        return hintsCommand(o, levels);
    }

    if (!o.all) {
        const Solved solved = solveOne(o, scene);
        const game::SearchResult& r = solved.result;
        if (r.outcome == game::SearchOutcome::Failed) {
            std::fprintf(stderr, "halflight-cli solve: %s\n", r.error.c_str());
            return kExitFailed;
        }
        std::fprintf(stderr, "%s\n", summary(scene, r).c_str());
        if (r.outcome != game::SearchOutcome::Solved) {
            std::fprintf(stderr, "halflight-cli solve: %s: %s\n", scene.c_str(), why(r, o).c_str());
            return kExitProblems;
        }
        if (o.writePar) {
            const CatalogueLevel* entry = nullptr;
            if (levels.empty() && !readCatalogue(o.contentDir, levels, error)) {
                std::fprintf(stderr, "halflight-cli solve: %s\n", error.c_str());
                return kExitFailed;
            }
            for (const CatalogueLevel& level : levels)
                if (level.scene == scene) entry = &level;
            if (!entry) {
                std::fprintf(stderr, "halflight-cli solve: %s is not in the catalogue: it has no par to write\n", scene.c_str());
                return kExitFailed;
            }
            if (!writePars(o, {{entry->index, static_cast<int>(r.solution.size())}}, error)) {
                std::fprintf(stderr, "halflight-cli solve: %s\n", error.c_str());
                return kExitFailed;
            }
            std::fprintf(stderr, "%s: par %zu written\n", scene.c_str(), r.solution.size());
        }
        const std::string replay = o.code.empty() ? scene : "--code " + o.code;
        const std::string text = "# " + summary(scene, r) + "\n# replay: halflight-cli run " + replay + " --script FILE\n" +
                                 solved.script;
        if (o.outPath.empty()) {
            std::fwrite(text.data(), 1, text.size(), stdout);
        } else if (!writeFile(o.outPath, text)) {
            std::fprintf(stderr, "halflight-cli solve: cannot write %s\n", o.outPath.c_str());
            return kExitFailed;
        }
        return kExitOk;
    }

    if (!o.scriptsDir.empty()) std::filesystem::create_directories(o.scriptsDir);
    int failures = 0;
    std::map<int, int> pars;
    std::printf("%-6s %-12s %-22s %-10s %6s %4s %8s %8s %9s\n", "level", "scene", "name", "result", "moves", "par", "states",
                "seconds", "branching");
    const std::vector<Solved> results = solveAll(o, levels);
    for (size_t i = 0; i < levels.size(); ++i) {
        const CatalogueLevel& level = levels[i];
        const Solved& solved = results[i];
        const game::SearchResult& r = solved.result;
        const bool ok = r.outcome == game::SearchOutcome::Solved;
        std::printf("%-6d %-12s %-22s %-10s %6zu %4d %8zu %8.2f %9.2f\n", level.index, level.scene.c_str(),
                    level.name.c_str(), game::outcomeName(r.outcome), r.solution.size(), level.par, r.statesExplored,
                    r.seconds, branching(r));
        std::fflush(stdout);
        if (!ok) {
            ++failures;
            std::fprintf(stderr, "halflight-cli solve: %s: %s\n", level.scene.c_str(), why(r, o).c_str());
            continue;
        }
        const int moves = static_cast<int>(r.solution.size());
        if (o.writePar) {
            pars[level.index] = moves;
        } else if (level.par != moves) {
            // The player is shown par: a stale one promises a win that cannot be had, or hides a shorter one.
            ++failures;
            std::fprintf(stderr, "halflight-cli solve: %s: the catalogue gives par %d, the shortest win takes %d moves "
                                 "(halflight-cli solve --all --write-par)\n",
                         level.scene.c_str(), level.par, moves);
        }
        if (!o.scriptsDir.empty()) {
            const std::string path = (std::filesystem::path(o.scriptsDir) / (level.scene + ".txt")).string();
            if (!writeFile(path, "# " + summary(level.scene, r) + "\n" + solved.script)) {
                std::fprintf(stderr, "halflight-cli solve: cannot write %s\n", path.c_str());
                return kExitFailed;
            }
        }
    }
    if (o.writePar && !pars.empty()) {
        if (!writePars(o, pars, error)) {
            std::fprintf(stderr, "halflight-cli solve: %s\n", error.c_str());
            return kExitFailed;
        }
        std::fprintf(stderr, "par written for %zu levels\n", pars.size());
    }
    return failures == 0 ? kExitOk : kExitProblems;
}

const RegisterCommand kRegistered{
    {"solve",
     "solve LEVEL|--all|--code CODE [--write-par] [--hints [--write]] [--check-hints] [--jobs N] [--content DIR] [--out FILE] [--scripts DIR] [--max-states N] [--max-seconds T] [--seed N]",
     &solveCommand}};

}  // namespace
}  // namespace cli
