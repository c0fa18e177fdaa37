/*
 * Runs ContentValidator over whole directories and compares the complete list of report lines, so
 * a missing, repeated or reordered line fails a test. The broken content comes from a fixture
 * directory or is written on the spot into a ContentDir. Log output is swallowed while a test
 * runs. Custom rules are added through static calls, so a test that adds one also has to remove
 * it.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "engine/content/ContentValidator.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "tests/engine/content/TestContent.h"

namespace content_test {
namespace {

using ::testing::ElementsAre;

class ValidatorTest : public ::testing::Test {
protected:
    // setSink hands back the sink it replaces, which is kept for TearDown.
    void SetUp() override { previousSink = engine::Log::setSink([](engine::LogLevel, std::string_view) {}); }
    // Without this the tests that run later in the same process would log into the silent sink.
    void TearDown() override { engine::Log::setSink(previousSink); }
    engine::Log::Sink previousSink;
};

TEST_F(ValidatorTest, ReportsEveryProblemOfTheBrokenFixtureOnce) {
    const engine::ContentReport report = engine::ContentValidator(CONTENT_FIXTURES "/broken").run();
    // A line names the file that holds the faulty text, then the object's path, the field and the
    // message. LoopA and LoopB contain each other, so a cycle is told from the template where the
    // expansion began: LoopA -> LoopB -> LoopA in one place, LoopB -> LoopA -> LoopB in another.
    EXPECT_THAT(report.lines(),
                ElementsAre("templates/LoopB.json: LoopA/inner/back: template: template cycle: LoopA -> LoopB -> LoopA",
                            "templates/LoopB.json: LoopA/inner: components.Camera.orthographicSize: expected a number, found a string",
                            "templates/LoopA.json: LoopB/back/inner: template: template cycle: LoopB -> LoopA -> LoopB",
                            "templates/LoopB.json: LoopB: components.Camera.orthographicSize: expected a number, found a string",
                            "scenes/lights.json: board/cell: components[0].type: unknown component type \"Mystery\"",
                            "templates/LoopB.json: loop/inner/back: template: template cycle: LoopA -> LoopB -> LoopA",
                            "scenes/lights.json: ghost: template: unknown template \"Nowhere\"",
                            "scenes/lights.json: camera: components.Camera.depth: expected a whole number, found a string",
                            "scenes/lights.json: camera: components.Camera.zoom: Camera has no field \"zoom\"",
                            "templates/LoopB.json: loop/inner: components.Camera.orthographicSize: expected a number, found a string",
                            "torn.json: line 3, column 38: syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal"));
}

TEST_F(ValidatorTest, RulesRunOnEveryLoadedSceneAndDataFilesAreChecked) {
    ContentDir dir;
    dir.write("one.json", R"({ "objects": [ { "name": "a", "components": [ { "type": "Marker", "id": 3 } ] } ] })");
    dir.write("two.json", R"({ "objects": [ { "name": "b" } ] })");
    // The second of the two commas is the seventh character, hence column 7 in the expected line.
    dir.write("data/table.json", "[1, 2,, 3]");
    std::vector<std::string> seen;
    // The rule holds a reference to the local list, so it must be gone before this test returns.
    // It names no file, yet the expected line starts with "one.json".
    engine::ContentValidator::addRule("markers have ids below 3", [&](engine::World& world, engine::ContentValidator::Report& report) {
        // front() needs a scene with at least one root, which both scenes here have.
        seen.push_back(world.roots().front()->name());
        for (Marker* m : world.findObjectsOfType<Marker>())
            if (m->id >= 3) report.add("", m->gameObject().path(), "components.Marker.id", "must be below 3");
    });
    const engine::ContentReport report = engine::ContentValidator(dir.path()).run();
    engine::ContentValidator::removeRule("markers have ids below 3");
    // The rule ran once per scene, also for the one without a Marker, and not for the data file.
    EXPECT_THAT(seen, ElementsAre("a", "b"));
    EXPECT_THAT(report.lines(), ElementsAre("one.json: a: components.Marker.id: must be below 3",
                                            "data/table.json: line 1, column 7: syntax error while parsing value - unexpected ','; expected '[', '{', or a literal"));
}

// A level pasted in twice has two shells at its root: only the first is ever found by name, and
// the solution written for the level no longer wins it.
TEST_F(ValidatorTest, TwoRootsOfOneNameAreReportedOnce) {
    ContentDir dir;
    // The root has three objects of one name but a single line is expected. The two "x" under
    // "board" share a name as well and bring no line, since the check looks at roots.
    dir.write("twice.json", R"({ "objects": [ { "name": "LevelShell" }, { "name": "board", "children": [ { "name": "x" }, { "name": "x" } ] },
                                               { "name": "LevelShell" }, { "name": "LevelShell" } ] })");
    const engine::ContentReport report = engine::ContentValidator(dir.path()).run();
    EXPECT_THAT(report.lines(),
                ElementsAre("twice.json: LevelShell: two objects at the scene's root are named \"LevelShell\": lookups by name reach only "
                            "the first, so the second is never found"));
}

}  // namespace
}  // namespace content_test
