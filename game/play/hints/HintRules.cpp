/*
 * Checks the hints of the current scene and reports what an author must mend. problems tests one
 * step by itself; check runs it over the steps found in the world, adds a test for empty
 * references in the managers' lists, and files each finding under a scene file, an object path and
 * a field path. The rule registers itself during static initialisation.
 */
#include "game/play/hints/HintRules.h"

#include <algorithm>

#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentReport.h"
#include "engine/content/ContentValidator.h"
#include "engine/object/World.h"
#include "game/play/hints/TipsController.h"
#include "game/play/hints/TipsManager.h"
#include "game/progression/CatalogueData.h"

namespace game {

std::vector<std::string> HintRules::problems(const TipsController& step) {
    std::vector<std::string> out;
    const auto watches = [&](PropertyType p) {
        return std::find(step.monitoringProperties.begin(), step.monitoringProperties.end(), p) != step.monitoringProperties.end();
    };
    if (!step.monitoringObstacle) out.push_back("monitoringObstacle: the step names no board element");
    if (step.TipTextsVariants.empty()) out.push_back("TipTextsVariants: the step has no instruction text");
    // Only the two list properties can lack a target; RequiredColor and RequiredState always hold
    // a value, so they need no test.
    if (watches(PropertyType::Position) && step.RequiredPosition.empty())
        out.push_back("RequiredPosition: the step watches the position but accepts none");
    if (watches(PropertyType::Rotation) && step.RequiredDirection.empty())
        out.push_back("RequiredDirection: the step watches the direction but accepts none");
    return out;
}

void HintRules::check(engine::World& world, engine::ContentReport& report) {
    std::string file;
    // Without a library or a known path the file name stays empty, and findings are still
    // reported.
    if (engine::ContentLibrary* library = CatalogueData::library(world))
        if (const std::string* path = library->scenePath(world.currentSceneName())) file = *path;
    for (TipsController* step : world.findObjectsOfType<TipsController>(true))
        for (const std::string& line : problems(*step)) {
            // This split relies on each line from problems holding ": " right after the field
            // name. A line starting "RequiredPosition: " is filed under
            // components.TipsController.RequiredPosition, with the rest as its message.
            const size_t colon = line.find(": ");
            report.add(file, step->gameObject().path(), "components.TipsController." + line.substr(0, colon), line.substr(colon + 2));
        }
    for (TipsManager* manager : world.findObjectsOfType<TipsManager>(true))
        for (size_t i = 0; i < manager->Levels.size(); ++i)
            for (size_t j = 0; j < manager->Levels[i].TipsControllers.size(); ++j)
                if (!manager->Levels[i].TipsControllers[j])
                    report.add(file, manager->gameObject().path(),
                               "components.TipsManager.Levels[" + std::to_string(i) + "].TipsControllers[" + std::to_string(j) + "]",
                               "the hint of level " + std::to_string(manager->Levels[i].levelIndex) + " lists a missing step");
}

namespace {
// The variable exists only so that its initialiser runs addRule.
[[maybe_unused]] const bool hintRulesRegistered = [] {
    engine::ContentValidator::addRule("level hints", &HintRules::check);
    return true;
}();
}  // namespace

}  // namespace game
