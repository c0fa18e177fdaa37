// The catalogue read from its data table: template references resolve to the template's
// component, scene references are refused, and the content check reports what cannot work.
#include <gtest/gtest.h>

#include <memory>

#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/content/ContentValidator.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/progression/IRealtimeTask.h"
#include "game/progression/ParseLevelToString.h"
#include "game/progression/SceneContainer.h"
#include "tests/support/TestWorld.h"

namespace fixture {

// Stands in for a real task in the fixture content. It is both a component, so a template can
// carry it, and an IRealtimeTask, so a level task can refer to it; Initialize has nothing to do
// here.
class FixtureTask : public engine::Component, public game::IRealtimeTask {
    HL_OBJECT(FixtureTask)
public:
    void Initialize(const game::levelAchievment&, int) override {}
};

// Tells the reflection data about the interface by name, since the HL_REGISTER_OBJECT line itself
// names only the component base.
HL_REGISTER_OBJECT(FixtureTask, engine::Component) { type.implements("IRealtimeTask"); }

}  // namespace fixture

namespace {

// PROGRESSION_FIXTURES has to be defined by the build as the path of the fixture directory.
const std::string kContent = std::string(PROGRESSION_FIXTURES) + "/content";

TEST(CatalogueTable, ReadWhenTheSceneLeavesTheCatalogueEmpty) {
    testsupport::TestWorld w;
    // The source must be in place before loadSceneNow, which takes the scene from it.
    w->setSceneSource(std::make_unique<engine::ContentSceneSource>(std::make_shared<engine::ContentLibrary>(kContent)));
    std::string error;
    ASSERT_TRUE(w->loadSceneNow("Boot_Scene", &error)) << error;
    game::SceneContainer* catalogue = game::SceneContainer::instance;
    ASSERT_NE(catalogue, nullptr);
    ASSERT_EQ(catalogue->LevelNames.size(), 4u);
    const game::LevelAndScene* one = catalogue->getSceneData(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->levelDifficulty, 1);
    ASSERT_EQ(one->levelTasks.size(), 2u);
    EXPECT_EQ(one->levelTasks[0].monitoringData, game::dataType::float_);
    ASSERT_TRUE(one->levelTasks[0].RealtimeTask);
    // The reference is held as the interface, so the cast crosses over to the concrete component
    // and shows that the template's own FixtureTask was found.
    EXPECT_NE(dynamic_cast<fixture::FixtureTask*>(one->levelTasks[0].RealtimeTask.get()), nullptr);
    // A refused reference is left empty while its level and task stay in the list.
    EXPECT_FALSE(catalogue->getSceneData(2)->levelTasks[0].RealtimeTask);
    bool refused = false;
    // One line has to name both the table and the reference, so that an author can find the entry
    // from the message alone.
    for (const std::string& line : catalogue->catalogueProblems())
        refused |= line.find("data/catalogue.json") != std::string::npos && line.find("@Board/lamp") != std::string::npos;
    EXPECT_TRUE(refused);
    ASSERT_NE(game::ParseLevelToString::instance, nullptr);
    EXPECT_EQ(game::ParseLevelToString::instance->Parse(1), "First light");
}

// The bracketed numbers in the field names are positions in the table counted from 0, not level
// numbers: levels[2] is the secret level -1, and levels[3] is reported for repeating the
// LevelIndex of levels[1].
TEST(CatalogueTable, ContentCheckNamesUnparsableValuesMissingScenesAndEntriesTheMapCannotPlace) {
    const engine::ContentReport report = engine::ContentValidator(kContent).run();
    bool unparsable = false, missingScene = false, hiddenSecret = false, twice = false;
    for (const engine::ContentProblem& problem : report.problems()) {
        // Problems in other fixture files are passed over, so they can neither satisfy nor upset
        // these checks.
        if (problem.file != "data/catalogue.json") continue;
        unparsable |= problem.field == "levels[0].levelTasks[1].requiredValue" &&
                      problem.message.find("\"one\"") != std::string::npos;
        missingScene |= problem.field == "levels[1].SceneName" && problem.message.find("Nowhere") != std::string::npos;
        hiddenSecret |= problem.field == "levels[2].levelTasks" && problem.message.find("secret level -1") != std::string::npos;
        twice |= problem.field == "levels[3].LevelIndex" && problem.message.find("levels[1]") != std::string::npos;
    }
    EXPECT_TRUE(unparsable) << report.text();
    EXPECT_TRUE(missingScene) << report.text();
    EXPECT_TRUE(hiddenSecret) << report.text();
    EXPECT_TRUE(twice) << report.text();
}

}  // namespace
