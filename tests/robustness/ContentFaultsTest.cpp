// Content faults that once hung the game or reached game code unchecked, each as the small scene
// that shows it, loaded into a world prepared as the game prepares it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/boot/WorldSetup.h"
#include "engine/content/ContentValidator.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/colour/GameData.h"
#include "game/presentation/audiodata.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A scratch copy of the game's content with one scene of its own, "fault".
class FaultScene {
public:
    FaultScene() {
        dir = fs::temp_directory_path() / ("halflight-faults-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::copy(HALFLIGHT_CONTENT_DIR, dir, fs::copy_options::recursive);
        previous = engine::Log::setSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info) lines.emplace_back(line);
        });
    }
    ~FaultScene() {
        engine::Log::setSink(previous);
        fs::remove_all(dir);
    }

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

    fs::path dir;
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
