/*
 * Checks the level list of each SceneContainer found in the world and adds a report line for every
 * broken rule, without changing the catalogue. Problems already met while loading the catalogue
 * are passed on first, then each level is tested for its scene, its number, its missions and its
 * conditions. The rule adds itself to the content validator during static initialization.
 */
#include "game/progression/CatalogueRules.h"

#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentValidator.h"
#include "engine/object/World.h"
#include "game/progression/CatalogueData.h"
#include "game/progression/SceneContainer.h"

namespace game {

void CatalogueRules::check(engine::World& world, engine::ContentReport& report) {
    engine::ContentLibrary* library = CatalogueData::library(world);
    for (SceneContainer* catalogue : world.findObjectsOfType<SceneContainer>(true)) {
        // Just one of file and object is filled: the table's path when the catalogue names one,
        // otherwise the path of the scene object that holds the levels.
        const std::string file = catalogue->catalogue.empty() ? std::string() : "data/" + catalogue->catalogue + ".json";
        const std::string object = file.empty() ? catalogue->gameObject().path() : std::string();
        for (const std::string& line : catalogue->catalogueProblems()) {
            // Loading problems may already begin with the file name, which the report takes
            // separately. For the table "levels", "data/levels.json: has no list" is passed on as
            // "has no list".
            const std::string prefix = file + ": ";
            report.add(file, "", "", line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line);
        }
        const auto& levels = catalogue->LevelNames;
        for (size_t i = 0; i < levels.size(); ++i) {
            const std::string at = "levels[" + std::to_string(i) + "]";
            // Without a content library scene names cannot be looked up, so this test is skipped
            // while the others still run. An empty scene name is not reported here.
            if (library && !levels[i].SceneName.empty() && !library->scenePath(levels[i].SceneName))
                report.add(file, object, at + ".SceneName", "level " + std::to_string(levels[i].LevelIndex) +
                                                             " is in scene \"" + levels[i].SceneName + "\", which does not exist");
            // Adds one line per condition with an authoring error, giving its position in the
            // list, such as levels[2].levelTasks[0].requiredValue.
            auto conditions = [&](const std::vector<levelAchievment>& list, const char* name) {
                for (size_t j = 0; j < list.size(); ++j)
                    if (std::string error = SceneContainer::authoringError(list[j]); !error.empty())
                        report.add(file, object, at + "." + name + "[" + std::to_string(j) + "].requiredValue", error);
            };
            // The map reveals a secret level by its first mission, and finds a level by its number.
            if (levels[i].LevelIndex < 1 && levels[i].levelTasks.empty())
                report.add(file, object, at + ".levelTasks",
                           "secret level " + std::to_string(levels[i].LevelIndex) +
                               " has no missions: its first mission is the one that reveals it on the map");
            // Looks only at earlier entries and stops at the first match, so a repeated number
            // gives one line per extra entry. For the numbers 3, 5, 3, 3, both levels[2] and
            // levels[3] are reported against levels[0].
            for (size_t j = 0; j < i; ++j)
                if (levels[j].LevelIndex == levels[i].LevelIndex) {
                    report.add(file, object, at + ".LevelIndex",
                               "level " + std::to_string(levels[i].LevelIndex) + " is already listed at levels[" + std::to_string(j) +
                                   "]; only the first entry can be played");
                    break;
                }
            conditions(levels[i].levelTasks, "levelTasks");
            conditions(levels[i].requiredAchievments, "requiredAchievments");
        }
    }
}

namespace {
// Initializing this constant runs the lambda, which adds the rule; its value is never read, hence
// the attribute.
[[maybe_unused]] const bool registered = [] {
    engine::ContentValidator::addRule("level catalogue", &CatalogueRules::check);
    return true;
}();
}  // namespace

}  // namespace game
