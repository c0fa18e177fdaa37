/*
 * Indexes a directory of .json files by name and hands out their parsed contents. A rescan fills
 * the scene and template maps from the file tree and the memory scenes; it parses nothing, so a
 * syntax error shows up only when a document is asked for. document() looks among the memory
 * scenes, then in a cache checked against the file's write time, and parses under a size and a
 * value bound when neither serves. Template prefabs are built through ContentBuilder and kept with
 * the world, apart from that cache.
 */
#include "engine/content/ContentLibrary.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/content/ContentBuilder.h"
#include "engine/core/FileRead.h"
#include "engine/object/Ref.h"
#include "engine/object/World.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Prefabs built from templates, one set per world: they die with the world, so a new world
// builds its own.
class TemplateObjects final : public WorldService {
public:
    explicit TemplateObjects(World&) {}
    // Keyed by directory, a newline and the template name, so libraries over different directories
    // can serve one world without mixing their prefabs.
    std::map<std::string, Ref<GameObject>> built;
};

void lineAndColumn(const std::string& text, size_t byte, size_t& line, size_t& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

}  // namespace

ContentLibrary::ContentLibrary(std::string directory) : directory_(std::move(directory)) { rescan(); }

void ContentLibrary::rescan() {
    // Only the name indexes start over. cache_ stays because document() compares write times
    // anyway, and memoryScenes_ stays because no file could bring those scenes back.
    scenes_.clear();
    templates_.clear();
    indexProblems_ = {};
    std::error_code ec;
    if (!fs::is_directory(directory_, ec)) {
        indexProblems_.add(directory_, "", "", "is not a readable directory");
        return;
    }
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(directory_, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // generic_string() uses forward slashes on every platform, which the searches for '/'
        // below depend on.
        files.push_back(fs::relative(it->path(), directory_).generic_string());
    }
    // Directory iteration has no fixed order. Sorting makes the winner among duplicate names, and
    // the order of the problems, the same on every run.
    std::sort(files.begin(), files.end());
    // Memory scenes go in first and emplace keeps the first entry, so a file with the same stem is
    // the one reported as a duplicate.
    for (const auto& [file, scene] : memoryScenes_) scenes_.emplace(fs::path(file).stem().string(), file);
    for (const std::string& file : files) {
        // A file at the top level has no slash, so this is its whole name: data.json gives
        // "data.json", not "data", and is indexed as a scene.
        const std::string first = file.substr(0, file.find('/'));
        if (first == "data" && file.find('/') != std::string::npos) continue;
        const bool isTemplate = first == "templates" && file.find('/') != std::string::npos;
        auto& index = isTemplate ? templates_ : scenes_;
        const std::string name = fs::path(file).stem().string();
        // With a/door.json and b/door.json, "door" keeps the first path and the second file is
        // reported. Scenes and templates have separate maps, so one of each may share a name.
        auto [it, fresh] = index.emplace(name, file);
        if (!fresh)
            indexProblems_.add(file, "", "", std::string("the ") + (isTemplate ? "template" : "scene") + " name \"" + name +
                                                 "\" is also used by " + it->second);
    }
}

std::vector<std::string> ContentLibrary::sceneNames() const {
    std::vector<std::string> out;
    for (const auto& [name, path] : scenes_) out.push_back(name);
    return out;
}

std::vector<std::string> ContentLibrary::templateNames() const {
    std::vector<std::string> out;
    for (const auto& [name, path] : templates_) out.push_back(name);
    return out;
}

// The pointer leads into the map, so it must not be kept across a rescan(), which clears the
// entries.
const std::string* ContentLibrary::scenePath(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

const std::string* ContentLibrary::templatePath(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
}

namespace {

// Whether `text` holds more than `bound` JSON values, counted before parsing: every value but
// the first follows a `[`, a `,` or a `:` outside a string.
bool valueCountAbove(const std::string& text, size_t bound) {
    // Starts at 1 for the outermost value. "[1,2]" then adds one for the bracket and one for the
    // comma: 3, the list and its two numbers.
    size_t values = 1;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // An escaped character is passed over whatever it is; otherwise the quote in \" would
            // end the string early and its punctuation would be counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if ((c == '[' || c == ',' || c == ':') && ++values > bound) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool ContentLibrary::parse(const std::string& relativePath, nlohmann::json& out, ContentProblem& problem) const {
    problem = {relativePath, "", "", ""};
    std::string text;
    const FileReadResult read = readRegularFile((fs::path(directory_) / relativePath).string(), kMaxFileBytes, text);
    if (!read.ok()) {
        problem.message = read.status == FileReadStatus::TooLarge ? read.problem + ", the most a content file may hold"
                          : read.status == FileReadStatus::NotRegular ? read.problem
                                                                      : "cannot be read";
        return false;
    }
    // Has to come before the parse, which would already have allocated the whole tree.
    if (valueCountAbove(text, kMaxFileValues)) {
        problem.message = "holds more than " + std::to_string(kMaxFileValues) + " values, the most a content file may hold";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        size_t line = 0, column = 0;
        // The library counts the byte from 1, while lineAndColumn takes an offset from 0. The test
        // for zero keeps the unsigned subtraction from wrapping.
        lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
        std::string what = e.what();
        // nlohmann's text repeats the position in its own words; keep only the reason.
        if (const size_t at = what.find("syntax error"); at != std::string::npos) what = what.substr(at);
        problem.message = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    } catch (const nlohmann::json::exception& e) {
        problem.message = e.what();
    }
    return false;
}

bool ContentLibrary::addMemoryScene(const std::string& name, const nlohmann::json& scene, std::string& error) {
    const std::string file = "memory/" + name + ".json";
    // A name that already leads to this same memory path may be replaced; any other path means
    // that a file owns the name.
    if (const std::string* existing = scenePath(name); existing && *existing != file) {
        error = "the scene name \"" + name + "\" is taken by " + *existing;
        return false;
    }
    // A new shared document takes the place of the old one, so a caller still holding the earlier
    // scene keeps it unchanged.
    memoryScenes_[file] = std::make_shared<const nlohmann::json>(scene);
    scenes_[name] = file;
    return true;
}

std::shared_ptr<const nlohmann::json> ContentLibrary::document(const std::string& relativePath, ContentReport& report) {
    if (auto memory = memoryScenes_.find(relativePath); memory != memoryScenes_.end()) return memory->second;
    std::error_code ec;
    const auto stamp = fs::last_write_time(fs::path(directory_) / relativePath, ec);
    auto it = cache_.find(relativePath);
    // Failed parses are cached as well: while the stamp stays the same, the stored problem is
    // reported again without reading the file. When the stamp cannot be read, the file is tried
    // anew on each call.
    if (it == cache_.end() || ec || it->second.stamp != stamp) {
        Cached entry;
        entry.stamp = stamp;
        auto json = std::make_shared<nlohmann::json>();
        if (parse(relativePath, *json, entry.problem)) entry.json = std::move(json);
        it = cache_.insert_or_assign(relativePath, std::move(entry)).first;
    }
    if (!it->second.json) {
        report.add(it->second.problem);
        return nullptr;
    }
    return it->second.json;
}

bool ContentLibrary::readData(const std::string& name, nlohmann::json& out, std::string& error) {
    const std::string relative = "data/" + name + ".json";
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(directory_) / relative, ec)) {
        error = relative + ": there is no data file \"" + name + "\"";
        return false;
    }
    ContentReport report;
    const auto json = document(relative, report);
    if (!json) {
        // document() adds a problem before it returns null and this report started empty, so
        // front() exists.
        error = report.problems().front().line();
        return false;
    }
    // A deep copy, so the caller can change its table without touching the cached document.
    out = *json;
    return true;
}

GameObject* ContentLibrary::templateObject(World& world, const std::string& name, ContentReport& report) {
    auto& cache = world.service<TemplateObjects>().built;
    const std::string key = directory_ + "\n" + name;
    if (auto it = cache.find(key); it != cache.end()) {
        // An entry whose object is gone yields null; it is dropped and the prefab is built again
        // below.
        if (GameObject* built = it->second.get()) return built;
        cache.erase(it);
    }
    ContentBuilder builder(*this, report);
    // A failed plan leaves nothing in the cache, so the next call tries again and reports its
    // problems again.
    std::unique_ptr<ContentPlan> plan = builder.planTemplate(name);
    if (!plan) return nullptr;
    // Entered before the fields are read so that a template naming itself finds this object.
    GameObject* root = builder.build(world, *plan, ContentBuilder::Placement::Detached,
                                     [&](GameObject& object) { cache[key] = Ref<GameObject>(&object); });
    return root;
}

}  // namespace engine
