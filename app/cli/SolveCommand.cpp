// solve LEVEL | solve --all: searches the player's moves for the shortest win of a level, by
// playing the real level headless, and prints the win as a `run` script.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "app/auto_solver/BoardSearch.h"
#include "app/auto_solver/LevelBoard.h"
#include "app/cli/Command.h"
#include "app/cli/OptionReader.h"
#include "app/cli/ScriptPlayer.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"

namespace cli {
namespace {

struct SolveOptions {
    std::string level;
    bool all = false;
    std::string contentDir = HALFLIGHT_CONTENT_DIR;
    std::string outPath;     // one level: the script goes here instead of stdout
    std::string scriptsDir;  // --all: one script per level, named after its scene
    uint64_t seed = 1;
    solver::SearchLimits limits;
};

bool parseOptions(const std::vector<std::string>& args, SolveOptions& o, std::string& error) {
    OptionReader reader(args);
    while (const std::string* a = reader.next()) {
        double n = 0.0;
        if (*a == "--all") o.all = true;
        else if (*a == "--restore") o.limits.restore = true;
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

// Plays script text through the same player `run` uses.
bool runScript(engine::World& world, const std::string& text, std::string& error) {
    Script script;
    if (!Script::parse(text, "solver", script, error)) return false;
    ScriptPlayer player(world, "solver");
    return player.play(script, error);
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
    solver::SearchResult result;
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
    solver::LevelBoardOptions boardOptions;
    boardOptions.scene = scene;
    boardOptions.contentDir = o.contentDir;
    boardOptions.seed = o.seed;
    solver::LevelBoard board(boardOptions, &runScript);
    const OncePerLine quietRepeats;
    Solved solved;
    solved.result = solver::searchShortest(board, o.limits, [&](const solver::SearchProgress& p) {
        std::fprintf(stderr, "solve %s: %zu states, %.0f states/s, depth %zu\n", scene.c_str(), p.states,
                     p.seconds > 0 ? static_cast<double>(p.states) / p.seconds : 0.0, p.depth);
    });
    if (solved.result.outcome == solver::SearchOutcome::Solved) solved.script = board.solutionScript(solved.result.solution);
    return solved;
}

std::string summary(const std::string& scene, const solver::SearchResult& r) {
    char text[256];
    if (r.outcome == solver::SearchOutcome::Solved)
        std::snprintf(text, sizeof text, "%s: solved, %zu moves, %zu states explored, %.2f s", scene.c_str(),
                      r.solution.size(), r.statesExplored, r.seconds);
    else
        std::snprintf(text, sizeof text, "%s: %s, %zu states explored, %.2f s", scene.c_str(),
                      solver::outcomeName(r.outcome), r.statesExplored, r.seconds);
    return text;
}

std::string why(const solver::SearchResult& r, const SolveOptions& o) {
    switch (r.outcome) {
        case solver::SearchOutcome::WonAtStart: return "the level is won before the player makes a move";
        case solver::SearchOutcome::Unsolvable: return "no sequence of moves wins the level";
        case solver::SearchOutcome::StateLimit:
            return "gave up after " + std::to_string(o.limits.maxStates) + " states (--max-states)";
        case solver::SearchOutcome::TimeLimit:
            return "gave up after " + std::to_string(static_cast<long>(o.limits.maxSeconds)) + " s (--max-seconds)";
        case solver::SearchOutcome::Failed: return r.error;
        case solver::SearchOutcome::Solved: break;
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
        const solver::SearchResult& r = solved.result;
        if (r.outcome == solver::SearchOutcome::Failed) {
            std::fprintf(stderr, "halflight-cli solve: %s\n", r.error.c_str());
            return kExitFailed;
        }
        std::fprintf(stderr, "%s\n", summary(scene, r).c_str());
        if (r.outcome != solver::SearchOutcome::Solved) {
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
        const solver::SearchResult& r = solved.result;
        const bool ok = r.outcome == solver::SearchOutcome::Solved;
        std::printf("%-6d %-12s %-22s %-22s %6zu %8zu %8.2f\n", level.index, level.scene.c_str(), level.name.c_str(),
                    solver::outcomeName(r.outcome), r.solution.size(), r.statesExplored, r.seconds);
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
     "solve LEVEL|--all [--restore] [--content DIR] [--out FILE] [--scripts DIR] [--max-states N] [--max-seconds T] [--seed N]",
     &solveCommand}};

}  // namespace
}  // namespace cli
