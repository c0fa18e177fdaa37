#pragma once
// An index of a content directory. Every .json file under `templates/` (at any depth) is a
// template named by its file stem; every other .json file, except those under `data/`, is a scene
// named by its file stem. `data/` holds authored tables that game code reads by name.
// Parsed files are cached and re-read when they change on disk.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/ContentReport.h"

namespace engine {

class GameObject;
class World;

class ContentLibrary {
public:
    // The largest content file that is read (the biggest shipped one is well under 1 MiB); a
    // larger one is refused with that message, as a file that is not a regular file is.
    static constexpr size_t kMaxFileBytes = size_t{8} << 20;
    // The most values (numbers, strings, lists, objects) a content file may hold: each costs
    // up to a hundred bytes or so once parsed, so a file of empty objects within the size bound
    // would take a quarter of a gigabyte. The largest shipped file holds about 10,000.
    static constexpr size_t kMaxFileValues = 200000;

    explicit ContentLibrary(std::string directory = HALFLIGHT_CONTENT_DIR);

    const std::string& directory() const { return directory_; }
    // Indexes the directory again (new, renamed or removed files).
    void rescan();
    // Problems met while indexing: duplicate names, an unreadable directory.
    const ContentReport& indexProblems() const { return indexProblems_; }

    std::vector<std::string> sceneNames() const;
    std::vector<std::string> templateNames() const;
    // Path relative to the content directory, or nullptr when there is no such scene / template.
    const std::string* scenePath(const std::string& name) const;
    const std::string* templatePath(const std::string& name) const;

    // A scene that lives in memory only (a level made in the game or opened from a code), loaded
    // like any other by name; its "file" in problem lines is `memory/<name>.json`. It stays across
    // rescans and replaces an earlier memory scene of that name. False, with `error`, when a file
    // scene already has the name.
    bool addMemoryScene(const std::string& name, const nlohmann::json& scene, std::string& error);

    // The parsed file at `relativePath`, or nullptr with the syntax error (with its line) in `report`.
    std::shared_ptr<const nlohmann::json> document(const std::string& relativePath, ContentReport& report);
    // `data/<name>.json`, parsed. False with a one-line `error` when it is missing or malformed.
    bool readData(const std::string& name, nlohmann::json& out, std::string& error);

    // The template as an object of `world` that is never activated: a prefab that game code copies
    // with World::Instantiate. Built once per world and name; nullptr when it cannot be built.
    GameObject* templateObject(World& world, const std::string& name, ContentReport& report);

private:
    struct Cached {
        std::filesystem::file_time_type stamp;
        std::shared_ptr<const nlohmann::json> json;  // null when the file did not parse
        ContentProblem problem;
    };
    bool parse(const std::string& relativePath, nlohmann::json& out, ContentProblem& problem) const;

    std::string directory_;
    std::map<std::string, std::string> scenes_;     // name -> relative path
    std::map<std::string, std::string> templates_;  // name -> relative path
    std::map<std::string, Cached> cache_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> memoryScenes_;  // relative path -> scene
    ContentReport indexProblems_;
};

}  // namespace engine
