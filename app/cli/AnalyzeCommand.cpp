// analyze LEVEL | analyze --all: measures what makes each level a puzzle on its whole state graph
// (game::LevelAnalysis): par, the shortest wins and the boards they end on, whether the order of
// the moves matters, the share of opening moves that begin a shortest win, how long a uniform
// random player needs, the pieces no shortest win moves, the mechanics, and whether colours
// depend on the route. A table by default, one JSON array with --json; --plot draws the curve.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/cli/CatalogueLevels.h"
#include "app/cli/Command.h"
#include "app/cli/CurvePlot.h"
#include "app/script/LevelStart.h"
#include "app/cli/OncePerLine.h"
#include "app/cli/OptionReader.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "game/board/LevelAnalysis.h"
#include "game/editor/LevelCode.h"
#include "game/editor/LevelDesign.h"
#include "game/editor/LevelSceneWriter.h"
#include "game/play/LevelManager.h"

namespace cli {
namespace {

// Filled once by parseOptions and analyzeCommand, then read by all the workers through a const
// reference. The design is shared the same way: each level start gets only a plain pointer to it,
// so this object has to outlive the run.
struct AnalyzeOptions {
    std::string level;
    bool all = false;
    bool json = false;
    std::string contentDir = HALFLIGHT_CONTENT_DIR;
    std::string plotPath;
    int jobs = 1;
    game::AnalysisLimits limits;
    std::string code;                                  // --code: the level this code holds
    std::shared_ptr<const game::LevelDesign> design;  // decoded from `code`
};

// Walks the arguments once and lets the reader hold the first problem; false means `error` has the
// text to print. Exactly one of LEVEL, --all and --code must be given.
bool parseOptions(const std::vector<std::string>& args, AnalyzeOptions& o, std::string& error) {
    OptionReader reader(args);
    // The standard allows 0 here when the number of cores is unknown, so that case falls back to
    // one job.
    const unsigned cores = std::thread::hardware_concurrency();
    o.jobs = cores == 0 ? 1 : static_cast<int>(cores);
    while (const std::string* a = reader.next()) {
        double n = 0.0;
        uint64_t whole = 0;
        if (*a == "--all") o.all = true;
        else if (*a == "--json") o.json = true;
        else if (*a == "--content") reader.value(o.contentDir);
        else if (*a == "--plot") reader.value(o.plotPath);
        else if (*a == "--code") reader.value(o.code);
        else if (*a == "--jobs") {
            // Capped before the cast, because converting a double that an int cannot hold is
            // undefined: --jobs 5000 becomes 1024.
            if (reader.positiveNumber(n)) o.jobs = static_cast<int>(std::min(n, 1024.0));
        } else if (*a == "--walks") {
            if (reader.wholeNumber(whole, 1000000)) o.limits.walks = static_cast<int>(whole);
        } else if (*a == "--walk-cap") {
            if (reader.positiveNumber(n)) o.limits.walkCap = static_cast<size_t>(std::min(n, 1e9));
        } else if (*a == "--seed") {
            if (reader.wholeNumber(whole)) o.limits.seed = whole;
        } else if (*a == "--max-states") {
            // The same guard as for --jobs: 1e9 also fits a 32-bit size_t, so the conversion stays
            // defined on every target.
            if (reader.positiveNumber(n)) o.limits.maxStates = static_cast<size_t>(std::min(n, 1e9));
        } else if (!reader.positional(o.level)) {
            // A bare argument is tried as the level only after every known option has been ruled
            // out; one that is refused there is reported.
            reader.unexpected();
        }
    }
    // Counts the ways a level was named: "3 --all" gives 2 and is refused, no argument gives 0 and
    // is refused too. Both checks ask reader.ok() first so that an earlier, more exact error is
    // not replaced.
    const int asked = (o.all ? 1 : 0) + (o.level.empty() ? 0 : 1) + (o.code.empty() ? 0 : 1);
    if (reader.ok() && asked > 1) reader.fail("give a LEVEL, --all or --code, only one");
    else if (reader.ok() && asked == 0) reader.fail("which level? (analyze LEVEL, analyze --all or analyze --code CODE)");
    error = reader.error();
    return reader.ok();
}

// One result row: who the level is, what was measured, and the mechanic that markIntroductions
// fills in afterwards, once all rows exist.
struct Analysed {
    CatalogueLevel entry;  // index 0 for a scene outside the catalogue until its level says
    game::LevelAnalysisReport report;
    std::string introduces;  // the first mechanic of the catalogue that this level brings in
};

// Starts the level in a fresh world and measures it there. When the start fails, the row comes
// back with startLevel's message in its report, so one bad level does not stop the others.
Analysed analyseOne(const AnalyzeOptions& o, const CatalogueLevel& entry) {
    Analysed a;
    a.entry = entry;
    LevelStartOptions start;
    start.scene = entry.scene;
    start.contentDir = o.contentDir;
    start.design = o.design.get();
    std::unique_ptr<engine::World> world;
    {
        // As for solve: worlds are set up one at a time, then measured side by side.
        static std::mutex setUp;
        // The mutex is static and so common to all workers; the lock ends with this block, which
        // is why `world` is declared outside it and the long analysis below runs unlocked.
        const std::lock_guard<std::mutex> lock(setUp);
        world = startLevel(start, a.report.error);
    }
    if (!world) return a;
    // A scene the catalogue did not number takes its number from its own level manager. The scope
    // selects this world for the lookup, as other workers have worlds of their own alive at the
    // same time.
    if (a.entry.index == 0) {
        const engine::WorldScope scope(*world);
        if (game::LevelManager::instance) a.entry.index = game::LevelManager::instance->currentLevel;
    }
    // Replaces the whole report, the error field included, so nothing written to it earlier
    // survives a successful start.
    a.report = game::LevelAnalysis::analyse(*world, o.limits);
    return a;
}

// Every level on up to `jobs` threads, each level in a world of its own; results in input order.
std::vector<Analysed> analyseAll(const AnalyzeOptions& o, const std::vector<CatalogueLevel>& levels) {
    // Sized before any thread starts: each worker writes only the slot of the index it drew, so
    // results need no lock and keep the input order. Growing the vector while threads run would
    // break this.
    std::vector<Analysed> results(levels.size());
    // Never more workers than levels: 3 levels with 16 jobs use 3. The inner max keeps a job count
    // below 1 from turning into a huge unsigned number.
    const size_t workers = std::min(levels.size(), static_cast<size_t>(std::max(1, o.jobs)));
    const OncePerLine quietRepeats;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::mutex progress;
    auto work = [&] {
        // The atomic increment hands every index to exactly one worker, and a worker that finishes
        // early simply draws the next, so slow levels do not hold up the rest.
        for (size_t i = next++; i < levels.size(); i = next++) {
            results[i] = analyseOne(o, levels[i]);
            const game::LevelAnalysisReport& r = results[i].report;
            // Covers both the count and the print, so the progress lines come out whole and
            // numbered in order. The number says how many levels are finished, not which one this
            // is.
            const std::lock_guard<std::mutex> lock(progress);
            if (levels.size() > 1)
                std::fprintf(stderr, "analyze: %zu/%zu %s: %zu states%s, %.2f s\n", ++done, levels.size(),
                             levels[i].scene.c_str(), r.states, r.complete ? "" : " (bound hit)", r.seconds);
        }
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is a worker as well; with one job no thread is made.
    // All are joined before returning, since the lambda refers to locals of this function.
    for (size_t t = 1; t < workers; ++t) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    return results;
}

// The first level, in catalogue order, to use a mechanic names it as what that level introduces.
void markIntroductions(std::vector<Analysed>& results) {
    // Mechanics seen so far, over all rows up to the current one; the result therefore depends on
    // the rows being in catalogue order.
    std::vector<std::string> met;
    for (Analysed& a : results)
        for (const std::string& mechanic : a.report.mechanics)
            if (std::find(met.begin(), met.end(), mechanic) == met.end()) {
                // Marked as met even when the row already has its introduction. With level 1 using
                // a and b, and level 2 using b and c, level 1 introduces a, level 2 introduces c,
                // and b is credited to neither.
                met.push_back(mechanic);
                if (a.introduces.empty()) a.introduces = mechanic;
            }
}

// A level that failed has only its identity and "error", so a reader should look for that key
// before using the figures. The ordered type keeps the keys in the order written here.
nlohmann::ordered_json toJson(const Analysed& a, const AnalyzeOptions& o) {
    const game::LevelAnalysisReport& r = a.report;
    nlohmann::ordered_json j;
    j["level"] = a.entry.index;
    j["scene"] = a.entry.scene;
    j["name"] = a.entry.name;
    if (!r.ok) {
        j["error"] = r.error;
        return j;
    }
    // A default-made value is JSON null: a negative par means no win was found, and null cannot be
    // mistaken for a number of moves.
    j["par"] = r.par < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(r.par);
    j["shortestWins"] = r.shortestWins;
    j["winningBoards"] = r.winningBoards;
    // Null when the analysis could not tell, as distinct from false, which says the order does not
    // matter.
    j["orderMatters"] = r.orderKnown ? nlohmann::ordered_json(r.orderMatters) : nlohmann::ordered_json();
    j["orderings"] = r.orderings;
    j["trapShare"] = r.trapShare;
    j["openingMoves"] = r.openingMoves;
    j["randomMedian"] = r.randomMedian;
    j["randomMean"] = r.randomMean;
    j["walks"] = r.walks;
    j["walkCap"] = o.limits.walkCap;
    j["walksCapped"] = r.walksCapped;
    j["walksStranded"] = r.walksStranded;
    j["seed"] = o.limits.seed;
    nlohmann::ordered_json dead = nlohmann::ordered_json::array();
    // Each inner pair begins with a string, so the library builds an object from the list, not an
    // array of arrays.
    for (const game::DeadPiece& piece : r.deadPieces) dead.push_back({{"name", piece.name}, {"tempts", piece.tempts}});
    j["deadPieces"] = dead;
    j["mechanics"] = r.mechanics;
    j["routeColours"] = r.routeColours;
    j["introduces"] = a.introduces.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(a.introduces);
    j["states"] = r.states;
    j["moves"] = r.moves;
    j["winningStates"] = r.winningStates;
    j["complete"] = r.complete;
    j["seconds"] = r.seconds;
    return j;
}

// Index 12 reads "12" and index -2 reads "secret 2".
std::string levelLabel(const Analysed& a) {
    if (a.entry.index >= 1) return std::to_string(a.entry.index);
    if (a.entry.index < 0) return "secret " + std::to_string(-a.entry.index);
    return "made";  // a level from --code, outside the catalogue
}

// The widths in this heading are repeated in the row format below; change both together or the
// columns drift apart.
void printTable(const std::vector<Analysed>& results, bool all) {
    std::printf("%-9s %-10s %4s %10s %6s %-5s %5s %8s %8s %-12s %-5s %8s %s\n", "level", "scene", "par", "wins", "boards",
                "order", "trap", "median", "mean", "dead", "route", "states", "mechanics");
    for (const Analysed& a : results) {
        const game::LevelAnalysisReport& r = a.report;
        if (!r.ok) {
            std::printf("%-9s %-10s %s\n", levelLabel(a).c_str(), a.entry.scene.c_str(), r.error.c_str());
            continue;
        }
        size_t tempting = 0;
        for (const game::DeadPiece& piece : r.deadPieces) tempting += piece.tempts ? 1 : 0;
        // Total first, then how many of them tempt: "3 (1 tempt)".
        const std::string dead = std::to_string(r.deadPieces.size()) + " (" + std::to_string(tempting) + " tempt)";
        std::string mechanics;
        for (const std::string& m : r.mechanics) mechanics += (mechanics.empty() ? "" : ",") + m;
        if (all && !a.introduces.empty()) mechanics += " [new: " + a.introduces + "]";
        const char* order = !r.orderKnown ? "?" : r.orderMatters ? "yes" : "no";
        const std::string par = r.par < 0 ? "-" : std::to_string(r.par);
        // trapShare is a fraction, so 0.25 prints as 25%. The states column is seven digits plus
        // one character, where "+" marks a count cut off by the bound.
        std::printf("%-9s %-10s %4s %10llu %6zu %-5s %4.0f%% %8.1f %8.1f %-12s %-5s %7zu%s %s\n", levelLabel(a).c_str(),
                    a.entry.scene.c_str(), par.c_str(), static_cast<unsigned long long>(r.shortestWins), r.winningBoards, order,
                    r.trapShare * 100.0, r.randomMedian, r.randomMean, dead.c_str(), r.routeColours ? "yes" : "no", r.states,
                    r.complete ? " " : "+", mechanics.c_str());
    }
}

// Settles which levels are asked for, measures them all, then reports: warnings go to stderr,
// leaving stdout to the table or the JSON alone.
int analyzeCommand(const std::vector<std::string>& args) {
    AnalyzeOptions o;
    std::string error;
    if (!parseOptions(args, o, error)) {
        std::fprintf(stderr, "halflight-cli analyze: %s\n", error.c_str());
        return kExitUsage;
    }
    engine::Log::setQuiet(true);
    if (!o.code.empty()) {
        auto design = std::make_shared<game::LevelDesign>();
        // Decoded once, before any world exists, so a bad code ends as a usage error; the workers
        // then share the one design.
        if (!game::LevelCode::decode(o.code, *design, error)) {
            std::fprintf(stderr, "halflight-cli analyze: %s\n", error.c_str());
            return kExitUsage;
        }
        o.design = std::move(design);
    }

    std::vector<CatalogueLevel> catalogue;
    const bool needCatalogue = o.all || isLevelNumber(o.level);
    // The read comes first in the condition so that it happens for a scene name too, where the
    // catalogue only adds number and name. Its failure is fatal only for --all or a level number,
    // which cannot be resolved without it.
    if (!readCatalogue(o.contentDir, catalogue, error) && needCatalogue) {
        std::fprintf(stderr, "halflight-cli analyze: %s\n", error.c_str());
        return kExitFailed;
    }
    std::vector<CatalogueLevel> levels;
    if (o.all) {
        levels = catalogue;
    } else if (o.design) {
        CatalogueLevel entry;
        entry.scene = game::LevelSceneWriter::kSceneName;
        entry.name = o.design->name;
        levels.push_back(entry);
    } else {
        CatalogueLevel entry;
        entry.scene = sceneForLevel(o.level, catalogue, error);
        if (entry.scene.empty()) {
            std::fprintf(stderr, "halflight-cli analyze: %s\n", error.c_str());
            return kExitFailed;
        }
        // Takes over the full catalogue entry for a known scene; an unlisted one keeps just its
        // scene name and gets its number in analyseOne.
        for (const CatalogueLevel& known : catalogue)
            if (known.scene == entry.scene) entry = known;
        levels.push_back(entry);
    }

    std::vector<Analysed> results = analyseAll(o, levels);
    // Only a run over the whole catalogue can tell which level is first to use a mechanic.
    if (o.all) markIntroductions(results);

    int failures = 0;
    for (const Analysed& a : results) {
        if (!a.report.ok) {
            ++failures;
            std::fprintf(stderr, "halflight-cli analyze: %s: %s\n", a.entry.scene.c_str(), a.report.error.c_str());
        } else if (!a.report.complete) {
            std::fprintf(stderr, "halflight-cli analyze: %s: stopped at %zu states (--max-states): the figures are those "
                                 "of the part explored\n",
                         a.entry.scene.c_str(), a.report.states);
        }
        // The analysis itself succeeded here, so an unwinnable level is a warning and does not
        // count as a failure. The wording claims it for the whole graph only when the exploration
        // was complete.
        if (a.report.ok && a.report.par < 0)
            std::fprintf(stderr, "halflight-cli analyze: %s: no board of the %s graph is won: the level cannot be won%s\n",
                         a.entry.scene.c_str(), a.report.complete ? "whole" : "explored",
                         a.report.complete ? "" : " within the bound");
        if (a.report.ok && a.report.walksStranded > 0)
            std::fprintf(stderr, "halflight-cli analyze: %s: %zu of %d random walks reached a board the bound left "
                                 "unexplored and are left out of the random-play figures\n",
                         a.entry.scene.c_str(), a.report.walksStranded, a.report.walks);
        if (a.report.ok && a.report.walksCapped > 0)
            std::fprintf(stderr, "halflight-cli analyze: %s: %zu of %d random walks were cut off at %zu moves (--walk-cap) "
                                 "and count at the cap\n",
                         a.entry.scene.c_str(), a.report.walksCapped, a.report.walks, o.limits.walkCap);
    }

    if (o.json) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const Analysed& a : results) out.push_back(toJson(a, o));
        const std::string text = out.dump(1) + "\n";
        std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
        printTable(results, o.all);
    }

    if (!o.plotPath.empty()) {
        std::vector<CurvePoint> points;
        // Every level gets a point, so the curve has no gaps: one that failed or has no win sits
        // at 0.
        for (const Analysed& a : results)
            points.push_back({a.entry.index, a.report.ok && a.report.par >= 0 ? a.report.randomMedian : 0.0, !a.introduces.empty()});
        if (!writeCurvePlot(o.plotPath, points, error)) {
            std::fprintf(stderr, "halflight-cli analyze: %s\n", error.c_str());
            return kExitFailed;
        }
    }
    // With --all the other levels still have results, so failures give a different exit code from
    // that of a single level that failed.
    if (failures > 0) return o.all ? kExitProblems : kExitFailed;
    return kExitOk;
}

// Built during static initialisation, which makes the command known before main runs.
const RegisterCommand kRegistered{
    {"analyze",
     "analyze LEVEL|--all|--code CODE [--json] [--plot FILE.png] [--walks N] [--walk-cap N] [--seed S] [--max-states N] [--jobs N] [--content DIR]",
     &analyzeCommand}};

}  // namespace
}  // namespace cli
