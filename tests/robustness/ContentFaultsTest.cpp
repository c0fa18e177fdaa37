// Content faults that once hung the game or reached game code unchecked, each as the small scene
// that shows it, loaded into a world prepared as the game prepares it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/boot/WorldSetup.h"
#include "engine/content/ContentValidator.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/colour/GameData.h"
#include "game/play/LevelRules.h"
#include "game/presentation/audio/audiodata.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A scratch copy of the game's content with one scene of its own, "fault".
class FaultScene {
public:
    FaultScene() {
        fs::copy(HALFLIGHT_CONTENT_DIR, dir, fs::copy_options::recursive);
        previous = engine::Log::setSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info) lines.emplace_back(line);
        });
    }
    ~FaultScene() { engine::Log::setSink(previous); }

    // Loads `objects` as the scene "fault" and plays a few frames.
    void play(const json& objects, int frames = 10) {
        std::ofstream(dir / "fault.json") << json{{"objects", objects}}.dump();
        app::WorldSetupOptions setup;
        setup.contentDir = dir.string();
        setup.memoryStore = true;
        app::setUpWorld(world, setup);
        std::string error;
        ASSERT_TRUE(world.loadSceneNow("fault", &error)) << error;
        for (int i = 0; i < frames; ++i) world.frame(1.0f / 60.0f);
    }
    json scene(const std::string& relative) const { return json::parse(std::ifstream(dir / relative))["objects"]; }
    bool logged(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    size_t rootsNamed(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& root : world.roots()) n += root->name().rfind(prefix, 0) == 0;
        return n;
    }

    testsupport::TempFolder tmp{testsupport::currentTestName()};
    const fs::path dir = tmp.path();
    engine::World world;
    std::vector<std::string> lines;
    engine::Log::Sink previous;
};

class ContentFault : public ::testing::Test, protected FaultScene {};

// The rectangle a crate may be dragged in, drawn with a dot per cell and markers along its edges.
TEST(ContentFaultFreeMove, TheRectangleIsDrawnCellByCellAndAFarTooLargeOneIsRefused) {
    struct Case {
        const char* what;
        json corners;
        size_t dots, edges;
        bool warned;
    };
    const Case cases[] = {
        {"three by one", json::parse("[[-2,-5],[1,-4],[-2,-4],[1,-5]]"), 3, 3 + 3 + 1 + 1, false},
        // Out here a float step of one cell no longer moves: drawing it cell by cell never ended.
        {"two billion wide", json::parse("[[-2,-5],[2147483647,-4],[-2,-4],[1,-5]]"), 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaultScene fixture;
        fixture.play(json::array(
            {{{"name", "Boot"}, {"template", "Boot"}},
             {{"name", "LevelShell"}, {"template", "LevelShell"}},
             {{"name", "crate"}, {"template", "Wall"}, {"position", {0, -5}},
              {"components",
               {{"FreeMoveController",
                 {{"corners", c.corners}, {"deltaMove", 1}, {"controlledObject", "@crate:SolidObstacle"},
                  {"visualize", true}, {"DeltaPoint", "$FreeMoveDot"}, {"EdgePoint", "$FreeMoveEdge"}}}}}}}));
        EXPECT_EQ(fixture.rootsNamed("FreeMoveDot"), c.dots);
        EXPECT_EQ(fixture.rootsNamed("FreeMoveEdge"), c.edges);
        EXPECT_EQ(fixture.logged("\"crate\": its corners span more than 64 cells a side"), c.warned);
    }
}

TEST_F(ContentFault, ASoundAskingForMillionsOfSourcesGetsACappedRing) {
    play(json::array({{{"name", "Sounds"},
                       {"components",
                        {{{"type", "audiodata"},
                          {"emptysource", "$SoundSource"},
                          {"Audios",
                           {{{"index", "Click"}, {"audio", {{"clip", "Click"}, {"maxAllowedSources", 2147483647}}}},
                            {{"index", "Error"}, {"audio", {{"clip", "Error"}, {"maxAllowedSources", 2}}}}}}}}}}}));
    auto* sounds = world.findObjectOfType<game::AudioDataNamespace::audiodata>();
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->Audios[0].audio.sources.size(), size_t(game::AudioDataNamespace::audiodata::kMaxSourcesPerSound));
    EXPECT_EQ(sounds->Audios[1].audio.sources.size(), 2u) << "a sound within reason keeps its ring";
    EXPECT_TRUE(logged("sound \"Click\" asks for 2147483647 sources; it gets 32"));
}

// Enum fields may be written by name or by number, and a number must be one the enum names:
// game code switches on these values and may index tables by them.
TEST_F(ContentFault, AnEnumNumberMustBeANamedValue) {
    play(json::array({{{"name", "byName"}, {"components", {{{"type", "Text"}, {"alignment", "LowerRight"}}}}},
                      {{"name", "byNumber"}, {"components", {{{"type", "Text"}, {"alignment", 6}}}}},
                      {{"name", "unnamed"}, {"components", {{{"type", "Text"}, {"alignment", 42}}}}}}));
    auto alignment = [&](const char* name) {
        for (const auto& root : world.roots())
            if (root->name() == name) return static_cast<int>(root->GetComponent<engine::Text>()->alignment);
        return -1;
    };
    EXPECT_EQ(alignment("byName"), 8);
    EXPECT_EQ(alignment("byNumber"), 6);
    EXPECT_EQ(alignment("unnamed"), static_cast<int>(engine::Text().alignment)) << "the field keeps its default";
    EXPECT_TRUE(logged("fault.json: unnamed: components.Text.alignment: 42 is not a TextAlignment (one of UpperLeft"));
}

// A level numbered at the very top of the int range, won at once (it has no win conditions):
// there is no next level to open, and the player's progress stays as it was.
TEST_F(ContentFault, TheLastPossibleLevelNumberHasNoNextLevel) {
    json objects = scene("scenes/levels/level01.json");
    bool edited = false;
    for (json& object : objects)
        if (object.value("name", "") == "LevelManager" && object.contains("components"))
            for (json& component : object["components"])
                if (component.value("type", "") == "LevelManager") {
                    component["levels"] = json::array({{{"levelIndex", 2147483647}, {"winConditions", json::array()}}});
                    edited = true;
                }
    ASSERT_TRUE(edited) << "level01 has no LevelManager object to edit";
    play(objects, 60);
    EXPECT_TRUE(game::GameData::Win) << "a level with nothing to meet is won";
    EXPECT_EQ(world.service<engine::Store>().getInt("Level", 0), 1) << "progress is untouched";
}

// A colour written as text is exactly six or eight hex digits; anything else is a report line
// naming the file, the object and the field, and the field keeps its default.
TEST(ContentFaultColour, AColourStringIsReadDigitByDigitAndAMalformedOneIsReported) {
    struct Case {
        const char* text;
        engine::Color read;  // what the field holds afterwards
        bool reported;
    };
    const engine::Color white = engine::Color::white();
    const Case cases[] = {
        {"#ff8000", {1.0f, 128 / 255.0f, 0.0f, 1.0f}, false},
        {"#FF800080", {1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f}, false},
        {"#zzzzzz", white, true},   // once ended the tools on an uncaught exception
        {"#12zz56", white, true},   // once read silently as a different colour
        {"#12345", white, true},
        {"#-12345", white, true},
        {"# 12345", white, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FaultScene fixture;
        fixture.play(json::array({{{"name", "tinted"}, {"components", {{{"type", "SpriteRenderer"}, {"color", c.text}}}}}}), 1);
        auto* sprite = fixture.world.findObjectOfType<engine::SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_NEAR(sprite->color.r, c.read.r, 1e-6f);
        EXPECT_NEAR(sprite->color.g, c.read.g, 1e-6f);
        EXPECT_NEAR(sprite->color.b, c.read.b, 1e-6f);
        EXPECT_NEAR(sprite->color.a, c.read.a, 1e-6f);
        EXPECT_EQ(fixture.logged("fault.json: tinted: components.SpriteRenderer.color: \"" + std::string(c.text) + "\" is not a colour"),
                  c.reported);
    }
}

}  // namespace

// Throws as its object is set up, as game code meeting content it did not foresee might.
class ThrowsWhenCreated : public engine::Component {
    HL_OBJECT(ThrowsWhenCreated)
public:
    void onCreate() override { throw std::runtime_error("the table it reads is empty"); }
};
HL_REGISTER_OBJECT(ThrowsWhenCreated, engine::Component) {}

namespace {

// An exception from building a scene ends neither the game nor the validator: it is a report line
// naming the file and the object, and the rest of the scene is placed.
TEST_F(ContentFault, AnExceptionWhileAnObjectIsSetUpIsReportedAndTheRestOfTheSceneLoads) {
    const json objects = json::array({{{"name", "thrower"}, {"components", {{{"type", "ThrowsWhenCreated"}}}}},
                                      {{"name", "after"}, {"components", {{{"type", "SpriteRenderer"}}}}}});
    play(objects, 2);
    EXPECT_TRUE(logged("fault.json: thrower: could not be set up: the table it reads is empty"));
    EXPECT_NE(world.findObjectOfType<engine::SpriteRenderer>(), nullptr);

    std::ofstream(dir / "fault.json") << json{{"objects", objects}}.dump();
    const std::vector<std::string> lines = engine::ContentValidator(dir.string()).run().lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("fault.json: thrower: could not be set up") != std::string::npos;
    })) << testing::PrintToString(lines);
}

// A blob asking for two billion lamps once had the level count out a target colour for each.
TEST_F(ContentFault, ABlobAskingForMoreLampsThanAnyBoardHoldsLoadsAndIsNeverMet) {
    json objects = scene("scenes/levels/level19.json");
    bool edited = false;
    for (json& object : objects)
        if (object.value("name", "") == "blob")
            for (json& component : object["components"])
                if (component.value("type", "") == "Blob") {
                    component["requiredLightsQuantity"] = 2147483647;
                    edited = true;
                }
    ASSERT_TRUE(edited) << "level19 has no blob to edit";
    play(objects, 30);
    EXPECT_FALSE(game::GameData::Win);
}

// The game's own rules for a level scene, each broken once in level 1 and named precisely.
TEST(ContentFaultLevelRules, ALevelThatCannotPlayAsAuthoredIsNamed) {
    struct Case {
        const char* what;
        std::function<void(json& object)> edit;  // applied to every root of level 1
        std::string expected;                    // empty: no problem at all
    };
    auto named = [](const char* name, std::function<void(json&)> edit) {
        return [name, edit](json& object) {
            if (object.value("name", "") == name) edit(object);
        };
    };
    auto firstComponent = [](json& object) -> json& { return object["components"][0]; };
    const Case cases[] = {
        {"as shipped", [](json&) {}, ""},
        {"an untagged lamp", named("lamp", [](json& o) { o.erase("tag"); }),
         "lamp: tag: a lamp must be tagged \"Lamp\" (it is \"Untagged\")"},
        {"a panel of another board size",
         named("board", [&](json& o) { firstComponent(o)["size"] = {5.4, 9.4}; }),
         "LevelManager: components.LevelManager.levels[0].levelDimensions: level 1 is a 4 x 7 board (_4x7), but the panel "
         "\"board\" is 5.4 x 9.4"},
        {"a win condition outside the scene",
         named("LevelManager", [&](json& o) { firstComponent(o)["levels"][0]["winConditions"] = {"$Lamp:Lamp"}; }),
         "LevelManager: components.LevelManager.levels[0].winConditions[0]: \"Lamp\" is not an element of this scene"},
        {"a blob that needs more lamps than there are",
         named("blob", [](json& o) { o["components"][1]["requiredLightsQuantity"] = 3; }),
         "blob: components.Blob.requiredLightsQuantity: the blob needs 3 lamps but the scene has 1"},
        {"a caster switched off as the scene loads", named("caster", [](json& o) { o["active"] = false; }),
         "caster: the beam manager does not know this caster"},
        {"a hint for a level the scene does not host",
         named("Hints", [&](json& o) { firstComponent(o)["Levels"][0]["levelIndex"] = 7; }),
         "Hints: components.TipsManager.Levels[0].levelIndex: the hint is for level 7, which this scene does not host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaultScene fixture;
        json objects = fixture.scene("scenes/levels/level01.json");
        for (json& object : objects) c.edit(object);
        fixture.play(objects, 1);
        engine::ContentReport report;
        game::LevelRules::check(fixture.world, report);
        if (c.expected.empty()) {
            EXPECT_TRUE(report.empty()) << report.text();
            continue;
        }
        ASSERT_EQ(report.size(), 1u) << report.text();
        EXPECT_NE(report.lines()[0].find(c.expected), std::string::npos) << report.lines()[0];
    }
}

// Managers that read other managers when they are created must come after them; the validator
// names the scene file and both objects, and the shipped order passes.
TEST_F(ContentFault, ManagersOutOfOrderAreReportedWithBothObjects) {
    struct Case {
        const char* what;
        json objects;
        std::vector<std::string> expected;
    };
    json level = scene("scenes/levels/level06.json");
    json managerFirst = level;
    for (size_t i = 0; i < managerFirst.size(); ++i)
        if (managerFirst[i].value("name", "") == "LevelManager") {
            json moved = managerFirst[i];
            managerFirst.erase(i);
            managerFirst.insert(managerFirst.begin(), moved);
            break;
        }
    json board = scene("scenes/samples/sample_board.json");
    for (json& object : board)
        if (object.value("name", "") == "board") {
            json& components = object["components"];
            auto pool = std::find_if(components.begin(), components.end(),
                                     [](const json& c) { return c.value("type", "") == "PoolingManager"; });
            ASSERT_NE(pool, components.end());
            json moved = *pool;
            components.erase(pool);
            components.push_back(moved);
        }
    const Case cases[] = {
        {"as shipped", level, {}},
        {"level manager above Boot and LevelShell",
         managerFirst,
         {"fault.json: LevelManager: LevelManager on \"LevelManager\" is created before SceneContainer on \"Boot",
          "LevelManager on \"LevelManager\" is created before CameraController on \"LevelShell",
          "LevelManager on \"LevelManager\" is created before TipsManager on \"Hints",
          "LevelManager on \"LevelManager\" is created before PauseCanvas on \"LevelShell/Interface/Pause",
          "LevelManager on \"LevelManager\" is created before AnalyticsManager on \"Boot"}},
        {"pool after the beam manager on one object",
         board,
         {"fault.json: board: LasersManager on \"board\" is created before PoolingManager on \"board\"; PoolingManager "
          "must come first"}},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "fault.json") << json{{"objects", c.objects}}.dump();
        std::vector<std::string> found;
        for (const std::string& line : engine::ContentValidator(dir.string()).run().lines())
            if (line.find("must come first") != std::string::npos) found.push_back(line);
        EXPECT_EQ(found.size(), c.expected.size()) << c.what << ":\n" << testing::PrintToString(found);
        for (const std::string& text : c.expected)
            EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }))
                << c.what << ": no line with " << text << " in\n" << testing::PrintToString(found);
    }
}

}  // namespace
