// solve LEVEL | solve --all: searches the player's moves for the shortest win of a level on the
// level's own board in fast mode, and prints the win as a `run` script of the player's input.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/cli/Command.h"
#include "app/cli/LevelStart.h"
#include "app/cli/OptionReader.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "game/board/BoardSearch.h"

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
        else if (*a == "--content") reader.value(o.contentDir);
        else if (*a == "--out") reader.value(o.outPath);
        else if (*a == "--scripts") reader.value(o.scriptsDir);
        else if (*a == "--seed") {
            if (reader.positiveNumber(n)) o.seed = static_cast<uint64_t>(n);
        } else if (*a == "--max-states") {
            if (reader.positiveNumber(n)) o.limits.maxStates = static_cast<size_t>(n);
        } else if (*a == "--max-seconds") {
            if (reader.positiveNumber(n)) o.limits.maxSeconds = n;
        } else if (!reader.positional(o.level)) {
            reader.unexpected();
        }
    }
    if (reader.ok() && o.all && !o.level.empty()) reader.fail("give a LEVEL or --all, not both");
    else if (reader.ok() && !o.all && o.level.empty()) reader.fail("which level? (solve LEVEL, or solve --all)");
    error = reader.error();
    return reader.ok();
}

struct CatalogueLevel {
    int index = 0;
    std::string scene;
    std::string name;
};

bool readCatalogue(const std::string& contentDir, std::vector<CatalogueLevel>& out, std::string& error) {
    engine::ContentLibrary library(contentDir);
    nlohmann::json data;
    if (!library.readData("catalogue", data, error)) return false;
    if (!data.is_object() || !data.contains("levels") || !data["levels"].is_array()) {
        error = "data/catalogue.json: expected a list \"levels\"";
        return false;
    }
    for (const auto& entry : data["levels"]) {
        CatalogueLevel level;
        level.index = entry.value("LevelIndex", 0);
        level.scene = entry.value("SceneName", "");
        if (data.contains("names") && data["names"].is_array())
            for (const auto& name : data["names"])
                if (name.value("levelIndex", 0) == level.index) level.name = name.value("LevelName", "");
        out.push_back(level);
    }
    return true;
}

struct Solved {
    game::SearchResult result;
    std::string script;
};

// Log lines repeat with every fresh start of the level; each distinct line is shown once.
class OncePerLine {
public:
    OncePerLine() {
        previous_ = engine::Log::setSink([this](engine::LogLevel level, std::string_view message) {
            if (level == engine::LogLevel::Info) return;
            if (!seen_.insert(std::string(message)).second) return;
            if (previous_) previous_(level, message);
            else std::fprintf(stderr, "%s%.*s\n", level == engine::LogLevel::Error ? "error: " : "warning: ",
                              static_cast<int>(message.size()), message.data());
        });
    }
    ~OncePerLine() { engine::Log::setSink(previous_); }

private:
    engine::Log::Sink previous_;
    std::set<std::string> seen_;
};

Solved solveOne(const SolveOptions& o, const std::string& scene) {
    LevelStartOptions start;
    start.scene = scene;
    start.contentDir = o.contentDir;
    start.seed = o.seed;
    const OncePerLine quietRepeats;
    Solved solved;
    solved.result = game::BoardSearch::shortest(
        [&](std::string& error) { return startLevel(start, error); }, o.limits, [&](const game::SearchProgress& p) {
            std::fprintf(stderr, "solve %s: %zu states, %.0f states/s, depth %zu\n", scene.c_str(), p.states,
                         p.seconds > 0 ? static_cast<double>(p.states) / p.seconds : 0.0, p.depth);
        });
    if (solved.result.outcome == game::SearchOutcome::Solved) solved.script = solutionScript(solved.result.solution);
    return solved;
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

std::string why(const game::SearchResult& r, const SolveOptions& o) {
    switch (r.outcome) {
        case game::SearchOutcome::WonAtStart: return "the level is won before the player makes a move";
        case game::SearchOutcome::Unsolvable: return "no sequence of moves wins the level";
        case game::SearchOutcome::StateLimit:
            return "gave up after " + std::to_string(o.limits.maxStates) + " states (--max-states)";
        case game::SearchOutcome::TimeLimit:
            return "gave up after " + std::to_string(static_cast<long>(o.limits.maxSeconds)) + " s (--max-seconds)";
        case game::SearchOutcome::Failed: return r.error;
        case game::SearchOutcome::Solved: break;
    }
    return "";
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

int solveCommand(const std::vector<std::string>& args) {
    SolveOptions o;
    std::string error;
    if (!parseOptions(args, o, error)) {
        std::fprintf(stderr, "halflight-cli solve: %s\n", error.c_str());
        return kExitUsage;
    }
    engine::Log::setQuiet(true);

    std::vector<CatalogueLevel> levels;
    const bool byNumber = !o.all && o.level.find_first_not_of("-0123456789") == std::string::npos;
    if ((o.all || byNumber) && !readCatalogue(o.contentDir, levels, error)) {
        std::fprintf(stderr, "halflight-cli solve: %s\n", error.c_str());
        return kExitFailed;
    }

    if (!o.all) {
        std::string scene = o.level;
        if (byNumber) {
            scene.clear();
            for (const CatalogueLevel& level : levels)
                if (std::to_string(level.index) == o.level) scene = level.scene;
            if (scene.empty()) {
                std::fprintf(stderr, "halflight-cli solve: the catalogue has no level %s\n", o.level.c_str());
                return kExitFailed;
            }
        }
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
        const std::string text = "# " + summary(scene, r) + "\n# replay: halflight-cli run " + scene + " --script FILE\n" +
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
    std::printf("%-6s %-12s %-22s %-22s %6s %8s %8s\n", "level", "scene", "name", "result", "moves", "states", "seconds");
    for (const CatalogueLevel& level : levels) {
        const Solved solved = solveOne(o, level.scene);
        const game::SearchResult& r = solved.result;
        const bool ok = r.outcome == game::SearchOutcome::Solved;
        std::printf("%-6d %-12s %-22s %-22s %6zu %8zu %8.2f\n", level.index, level.scene.c_str(), level.name.c_str(),
                    game::outcomeName(r.outcome), r.solution.size(), r.statesExplored, r.seconds);
        std::fflush(stdout);
        if (!ok) {
            ++failures;
            std::fprintf(stderr, "halflight-cli solve: %s: %s\n", level.scene.c_str(), why(r, o).c_str());
            continue;
        }
        if (!o.scriptsDir.empty()) {
            const std::string path = (std::filesystem::path(o.scriptsDir) / (level.scene + ".txt")).string();
            if (!writeFile(path, "# " + summary(level.scene, r) + "\n" + solved.script)) {
                std::fprintf(stderr, "halflight-cli solve: cannot write %s\n", path.c_str());
                return kExitFailed;
            }
        }
    }
    return failures == 0 ? kExitOk : kExitProblems;
}

const RegisterCommand kRegistered{
    {"solve",
     "solve LEVEL|--all [--jobs N] [--content DIR] [--out FILE] [--scripts DIR] [--max-states N] [--max-seconds T] [--seed N]",
     &solveCommand}};

}  // namespace
}  // namespace cli
