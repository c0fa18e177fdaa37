/*
 * Reads the level list from the content's catalogue data and turns what the user typed into a
 * scene name. readCatalogue fills the list that sceneForLevel searches, so it has to run first
 * whenever a number was given; isLevelNumber decides which of the two forms the text is.
 */
#include "app/cli/CatalogueLevels.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"

namespace cli {

bool readCatalogue(const std::string& contentDir, std::vector<CatalogueLevel>& out, std::string& error) {
    engine::ContentLibrary library(contentDir);
    nlohmann::json data;
    if (!library.readData("catalogue", data, error)) return false;
    if (!data.is_object() || !data.contains("levels") || !data["levels"].is_array()) {
        error = "data/catalogue.json: expected a list \"levels\"";
        return false;
    }
    for (const auto& entry : data["levels"]) {
        // Malformed entries are skipped, and a field of the wrong type keeps its default, so one
        // bad entry does not lose the catalogue.
        if (!entry.is_object()) continue;
        CatalogueLevel level;
        if (entry.contains("LevelIndex") && entry["LevelIndex"].is_number_integer()) level.index = entry["LevelIndex"].get<int>();
        if (entry.contains("SceneName") && entry["SceneName"].is_string()) level.scene = entry["SceneName"].get<std::string>();
        if (entry.contains("par") && entry["par"].is_number_integer()) level.par = entry["par"].get<int>();
        // Names live in a separate list, joined by level number; if several match, the last one
        // stays.
        if (data.contains("names") && data["names"].is_array())
            for (const auto& name : data["names"])
                if (name.is_object() && name.value("levelIndex", 0) == level.index && name.contains("LevelName") &&
                    name["LevelName"].is_string())
                    level.name = name["LevelName"].get<std::string>();
        out.push_back(level);
    }
    return true;
}

bool isLevelNumber(const std::string& level) {
    return !level.empty() && level.find_first_not_of("-0123456789") == std::string::npos;
}

// A scene name passes through unchecked. Numbers are compared as text, so "7" finds index 7 but
// "07" does not.
std::string sceneForLevel(const std::string& level, const std::vector<CatalogueLevel>& levels, std::string& error) {
    if (!isLevelNumber(level)) return level;
    for (const CatalogueLevel& entry : levels)
        if (std::to_string(entry.index) == level) return entry.scene;
    error = "the catalogue has no level " + level;
    return "";
}

}  // namespace cli
