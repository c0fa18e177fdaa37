/*
 * Reads a JSON description of the program's modules and checks the source tree against it, giving
 * back the faults as sorted lines of text. readGraph fills a Graph or throws, and check hands the
 * Graph to a Checker for a single run. The Checker first indexes modules and folders, then scans
 * the sources for includes, registered components and components reached by name, and last
 * compares these with what the modules declare. Sources are matched with regular expressions and
 * not preprocessed, so an include inside a disabled #if block counts like the others.
 */
#include "tests/modules/ModuleGraph.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace modulegraph {

namespace fs = std::filesystem;

// Throws std::runtime_error with the file's name both when the file cannot be opened and when its
// JSON is malformed, lacks a key or has a wrong type, so callers have one exception type to
// handle.
Graph readGraph(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read (configure the tree with CMake first)");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
        Graph graph;
        graph.root = doc.at("root").get<std::string>();
        for (const nlohmann::json& entry : doc.at("modules")) {
            Module module;
            module.name = entry.at("name").get<std::string>();
            module.dirs = entry.at("dirs").get<std::vector<std::string>>();
            module.deps = entry.at("deps").get<std::vector<std::string>>();
            // The one optional key: without it the list is empty, whereas a missing name, dirs or
            // deps makes at() throw.
            module.callsByName = entry.value("callsByName", std::vector<std::string>{});
            graph.modules.push_back(std::move(module));
        }
        return graph;
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(file.string() + ": not a module graph: " + error.what());
    }
}

namespace {

bool isSource(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".inl";
}

// A file that cannot be opened gives an empty text, and so adds no includes, registrations or
// uses.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "app/cli/Options.h" gives "app/cli", and a file directly in the root gives "". The result is
// compared as text with the folders the modules declare, so both need forward slashes and the same
// spelling.
std::string folderOf(const std::string& relativeFile) {
    const size_t slash = relativeFile.rfind('/');
    return slash == std::string::npos ? std::string() : relativeFile.substr(0, slash);
}

// The project headers a file includes with quotes, relative to the root; names that resolve to
// no file of the tree (system headers written with quotes) are left to the compiler.
std::vector<std::string> projectIncludes(const fs::path& root, const std::string& file, const std::string& text) {
    // multiline lets ^ match at the start of each line, not just of the text. Includes in angle
    // brackets do not match.
    static const std::regex include(R"re(^[ \t]*#[ \t]*include[ \t]*"([^"]+)")re", std::regex::multiline);
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), include); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1].str();
        // The root is tried before the including file's own folder, and the first regular file
        // found ends the search.
        for (const fs::path& candidate : {root / name, root / folderOf(file) / name}) {
            std::error_code error;
            if (fs::is_regular_file(candidate, error)) {
                // Normalising turns "game/ui/../Map.h" into "game/Map.h"; without it the folder
                // would not match the one its module declares.
                found.push_back(candidate.lexically_normal().lexically_relative(root).generic_string());
                break;
            }
        }
    }
    return found;
}

// The component types a file finds or calls by their registered name.
std::vector<std::string> typesByName(const std::string& text) {
    // The first pattern takes the quoted name in GetComponent("Lamp") and its InChildren and
    // InParent forms, the second the quoted second argument of ReflectedCall::invoke or find. A
    // name passed in a variable is not seen.
    static const std::regex patterns[] = {
        std::regex(R"re(GetComponent(?:InChildren|InParent)?\s*\(\s*"(\w+)")re"),
        std::regex(R"re(ReflectedCall::(?:invoke|find)\s*\([^,;]*,\s*"(\w+)")re"),
    };
    std::vector<std::string> found;
    for (const std::regex& pattern : patterns)
        for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1].str());
    return found;
}

// Good for one run, since the indexes and faults pile up in its members. It keeps a reference to
// the graph, which must outlive it, and refers to modules by their position in graph.modules.
class Checker {
public:
    explicit Checker(const Graph& graph) : graph_(graph) {}

    // The order matters: the scan needs the folder index and reach_, the check of calls by name
    // needs the registrations of all modules, and checkUseCycles needs the edges that both the
    // scan and that check record.
    std::vector<std::string> run() {
        indexModules();
        checkDeclaredCycles();
        scanModules();
        checkCallsByNameEntries();
        checkProgramHeaders();
        checkUseCycles();
        std::sort(faults_.begin(), faults_.end());
        // unique drops only equal neighbours, hence the sort first. Repeats do occur, for example
        // when a file names the same unregistered component twice.
        faults_.erase(std::unique(faults_.begin(), faults_.end()), faults_.end());
        return faults_;
    }

private:
    // Fills byName_, owner_ and reach_. For a name or folder declared twice the first declaration
    // stays in the index and the second becomes a fault; one module listing the same folder twice
    // is accepted.
    void indexModules() {
        for (size_t m = 0; m < graph_.modules.size(); ++m) {
            const Module& module = graph_.modules[m];
            if (!byName_.emplace(module.name, m).second) faults_.push_back("module " + module.name + " is declared twice");
            for (const std::string& dir : module.dirs) {
                auto [it, added] = owner_.emplace(dir, m);
                if (!added && it->second != m)
                    faults_.push_back("folder " + dir + " belongs to two modules: " + graph_.modules[it->second].name +
                                      " and " + module.name);
            }
        }
        // A second pass, once all names are known, so a module may depend on one declared after
        // it.
        for (const Module& module : graph_.modules)
            for (const std::string& dep : module.deps)
                if (!byName_.count(dep)) faults_.push_back("module " + module.name + " depends on " + dep + ", which no folder declares");
        reach_.assign(graph_.modules.size(), std::vector<bool>(graph_.modules.size(), false));
        for (size_t m = 0; m < graph_.modules.size(); ++m) {
            // Walks the dependencies from m. The start is not marked, so reach_[m][m] becomes true
            // only when a path leads back: with A -> B -> C, A reaches B and C; add C -> A and A
            // reaches itself, which checkDeclaredCycles looks for.
            std::vector<size_t> pending{m};
            while (!pending.empty()) {
                const size_t at = pending.back();
                pending.pop_back();
                for (const std::string& dep : graph_.modules[at].deps) {
                    const auto it = byName_.find(dep);
                    // An undeclared name was reported above. Skipping modules already reached is
                    // what ends the walk when the dependencies form a cycle.
                    if (it == byName_.end() || reach_[m][it->second]) continue;
                    reach_[m][it->second] = true;
                    pending.push_back(it->second);
                }
            }
        }
    }

    // Indirect dependencies count as well. The equality test is needed because reach_ does not
    // hold a module as reaching itself unless it is on a cycle.
    bool mayUse(size_t from, size_t to) const { return from == to || reach_[from][to]; }

    void checkDeclaredCycles() {
        for (size_t m = 0; m < graph_.modules.size(); ++m)
            if (reach_[m][m]) faults_.push_back("module " + graph_.modules[m].name + " depends on itself through its DEPS");
    }

    void scanModules() {
        for (const auto& [dir, module] : owner_) {
            std::error_code error;
            // Looks at the folder's own files only; a subfolder is scanned when a module declares
            // it too. If the folder cannot be opened the loop has no entries, and the error is
            // reported after it.
            for (const fs::directory_entry& entry : fs::directory_iterator(graph_.root / dir, error)) {
                if (!entry.is_regular_file() || !isSource(entry.path())) continue;
                const std::string file = dir + "/" + entry.path().filename().string();
                scanFile(file, module, readText(entry.path()));
            }
            if (error) faults_.push_back("folder " + dir + " of module " + graph_.modules[module].name + " cannot be read");
        }
    }

    void scanFile(const std::string& file, size_t module, const std::string& text) {
        const Module& self = graph_.modules[module];
        // Registrations are taken from .cpp files alone: a header with #define
        // HL_REGISTER_OBJECT(Type) would match too and register a component called Type. The size
        // test keeps size() - 4 from wrapping round on short names.
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".cpp") == 0) {
            static const std::regex registered(R"re(HL_REGISTER_OBJECT\(\s*(\w+))re");
            for (auto it = std::sregex_iterator(text.begin(), text.end(), registered); it != std::sregex_iterator(); ++it)
                registeredIn_.emplace((*it)[1].str(), module);
        }
        for (const std::string& header : projectIncludes(graph_.root, file, text)) {
            const auto owner = owner_.find(folderOf(header));
            // A header in a folder of no module is passed over here; checkProgramHeaders deals
            // with those under app/.
            if (owner == owner_.end() || owner->second == module) continue;
            const Module& target = graph_.modules[owner->second];
            if (!mayUse(module, owner->second))
                faults_.push_back(file + " includes " + header + " of " + target.name + ", which " + self.name +
                                  " does not depend on (add it to DEPS, or move the header)");
            // Noted even when the include was just reported, so a forbidden include still shows up
            // in the cycles.
            noteUse(module, owner->second, file + " includes " + header);
        }
        // Kept for later, because the component may be registered in a folder not scanned yet.
        for (const std::string& type : typesByName(text)) byNameUses_.push_back({module, file, type});
    }

    // emplace keeps the first reason for an edge, so a cycle is explained with one file for each
    // edge however many files make it.
    void noteUse(size_t from, size_t to, const std::string& why) {
        if (from != to) uses_.emplace(std::make_pair(from, to), why);
    }

    // Compares the lists with the code both ways: each entry must name a component its module
    // registers, each use beyond DEPS must be listed, and each entry must still be used.
    void checkCallsByNameEntries() {
        std::set<std::pair<size_t, std::string>> listed;  // (module, "target:Type")
        for (size_t m = 0; m < graph_.modules.size(); ++m) {
            const Module& module = graph_.modules[m];
            for (const std::string& entry : module.callsByName) {
                // "engine:Lamp" splits into the module engine and the type Lamp. Without a colon
                // the whole entry lands in target, so the missing colon is tested by itself below.
                const size_t colon = entry.find(':');
                const std::string target = entry.substr(0, colon);
                const std::string type = colon == std::string::npos ? std::string() : entry.substr(colon + 1);
                const auto it = byName_.find(target);
                if (colon == std::string::npos || type.empty() || it == byName_.end()) {
                    faults_.push_back("CALLS_BY_NAME of " + module.name + ": \"" + entry + "\" is not module:Type of a declared module");
                    continue;
                }
                const auto home = registeredIn_.find(type);
                if (home == registeredIn_.end() || home->second != it->second)
                    faults_.push_back("CALLS_BY_NAME of " + module.name + ": " + target + " registers no component " + type);
                // Listed even when the component was not found, so an entry with the wrong module
                // can be reported again below as unused.
                listed.emplace(m, entry);
            }
        }
        std::set<std::pair<size_t, std::string>> used;
        for (const ByNameUse& use : byNameUses_) {
            const auto home = registeredIn_.find(use.type);
            if (home == registeredIn_.end()) {
                faults_.push_back(use.file + " names the component " + use.type + ", which no module registers");
                continue;
            }
            const std::string entry = graph_.modules[home->second].name + ":" + use.type;
            // DEPS already allow this use, so it needs no entry and does not count as using one:
            // an entry for such a module is reported below as no longer needed.
            if (mayUse(use.module, home->second)) continue;
            if (!listed.count({use.module, entry})) {
                faults_.push_back(use.file + " reaches " + use.type + " of " + graph_.modules[home->second].name +
                                  " by name; list \"" + entry + "\" in CALLS_BY_NAME of " + graph_.modules[use.module].name);
            }
            // Marked and noted whether listed or not, so a use that lacks its entry still takes
            // part in the search for cycles.
            used.emplace(use.module, entry);
            noteUse(use.module, home->second, use.file + " reaches " + use.type + " by name");
        }
        for (const auto& [module, entry] : listed)
            if (!used.count({module, entry}))
                faults_.push_back("CALLS_BY_NAME of " + graph_.modules[module].name + " lists " + entry +
                                  ", which no file of it reaches by name any more");
    }

    // A program's own headers (app/cli, app/halflight, ...: folders of app/ that are no module)
    // are its own: tests, benchmarks and other programs reach shared code through a module.
    void checkProgramHeaders() {
        // Walks these trees whole, so files in folders of no module are checked too. A top folder
        // that does not exist gives an end iterator and is skipped.
        for (const char* top : {"engine", "game", "app", "tests", "bench"}) {
            std::error_code error;
            for (auto it = fs::recursive_directory_iterator(graph_.root / top, error); it != fs::recursive_directory_iterator();
                 it.increment(error)) {
                if (error) break;
                if (it->is_directory() && it->path().filename() == "node_modules") {
                    // Keeps the walk from going down into installed packages; it has to be called
                    // before the iterator moves on.
                    it.disable_recursion_pending();
                    continue;
                }
                if (!it->is_regular_file() || !isSource(it->path())) continue;
                const std::string file = it->path().lexically_relative(graph_.root).generic_string();
                for (const std::string& header : projectIncludes(graph_.root, file, readText(it->path()))) {
                    const std::string folder = folderOf(header);
                    // A fault needs a header below app/, in a folder no module owns and other than
                    // the includer's own. A test including "app/cli/Options.h" is reported if
                    // app/cli is no module, while a file in app/cli itself is not.
                    if (folder.rfind("app/", 0) != 0 || owner_.count(folder) || folder == folderOf(file)) continue;
                    faults_.push_back(file + " includes " + header + ", a header of the program in " + folder +
                                      " (shared code belongs in a module)");
                }
            }
        }
    }

    // Works on the uses found in the sources, which can form a cycle where DEPS have none: A
    // depends on B and includes its header, while B reaches a component of A by name.
    void checkUseCycles() {
        const size_t n = graph_.modules.size();
        std::vector<std::vector<bool>> reach(n, std::vector<bool>(n, false));
        for (const auto& [edge, why] : uses_) reach[edge.first][edge.second] = true;
        // Warshall's transitive closure; the middle module k must be the outermost loop for longer
        // paths to be found.
        for (size_t k = 0; k < n; ++k)
            for (size_t i = 0; i < n; ++i)
                if (reach[i][k])
                    for (size_t j = 0; j < n; ++j)
                        if (reach[k][j]) reach[i][j] = true;
        std::set<size_t> reported;
        for (size_t m = 0; m < n; ++m) {
            if (!reach[m][m] || reported.count(m)) continue;
            std::string cycle = "modules use each other round a cycle:";
            for (const auto& [edge, why] : uses_) {
                // An edge belongs to the cycle when both its ends reach m and are reached from it.
                // With A -> B, B -> A and B -> C, the edge to C is left out, as C does not lead
                // back.
                const bool inCycle = reach[m][edge.first] && reach[edge.first][m] && reach[m][edge.second] && reach[edge.second][m];
                if (!inCycle) continue;
                cycle += " " + graph_.modules[edge.first].name + " -> " + graph_.modules[edge.second].name + " (" + why + ");";
                // Marking both ends keeps the other modules of the same cycle from reporting it
                // again.
                reported.insert(edge.first);
                reported.insert(edge.second);
            }
            faults_.push_back(cycle);
        }
    }

    struct ByNameUse {
        size_t module;
        std::string file;
        std::string type;
    };

    const Graph& graph_;
    std::map<std::string, size_t> byName_;
    // Keys are folders relative to the root, as the graph spells them. The map is ordered, so
    // folders are scanned in the same order on each run.
    std::map<std::string, size_t> owner_;  // folder -> module
    std::vector<std::vector<bool>> reach_;  // through declared DEPS
    // Component type to the module that registers it; if several do, the first one scanned stays.
    std::map<std::string, size_t> registeredIn_;
    std::vector<ByNameUse> byNameUses_;
    std::map<std::pair<size_t, size_t>, std::string> uses_;  // first file that makes each edge
    std::vector<std::string> faults_;
};

}  // namespace

// An empty result means that no fault was found.
std::vector<std::string> check(const Graph& graph) { return Checker(graph).run(); }

}  // namespace modulegraph
