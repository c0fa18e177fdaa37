// The scene loader: the closing clip's length is part of the wait, and a scene whose load has
// been issued refuses later requests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/anim/ClipAnimation.h"
#include "engine/object/SceneSource.h"
#include "engine/object/World.h"
#include "engine/store/Store.h"
#include "game/progression/SceneLoader.h"
#include "tests/support/TestWorld.h"

namespace {

// One load as the source saw it: the scene's name and the game time at which it was asked for.
struct Request {
    std::string name;
    double time;
};

class TimedSource final : public engine::SceneSource {
public:
    // Instantiating adds nothing to the world, so a load leaves just the objects kept across
    // scenes.
    struct Empty final : engine::PreparedScene {
        void instantiate(engine::World&) override {}
    };
    // Requests go into the fixture's vector by reference, because the world takes ownership of the
    // source and the checks still need to read them.
    TimedSource(engine::World& world, std::vector<Request>& requests) : world_(world), requests_(requests) {}
    std::unique_ptr<engine::PreparedScene> prepare(const std::string& sceneName, std::string&) override {
        requests_.push_back({sceneName, world_.time().time});
        return std::make_unique<Empty>();
    }

private:
    engine::World& world_;
    std::vector<Request>& requests_;
};

class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        w->setSceneSource(std::make_unique<TimedSource>(w.world(), requests));
        engine::GameObject& object = w.make("Loader");
        object.keepAcrossScenes();  // so that the loader outlives the empty scenes it loads
        auto& clip = object.AddComponent<engine::ClipAnimation>();
        clip.clips.push_back({});
        clip.clips.back().name = "close";
        clip.clips.back().length = 0.5f;
        clip.defaultClip = "close";
        loader = &object.AddComponent<game::SceneLoader>();
        // The loader takes its closing wait from this clip, so each delayed load below comes 0.5 s
        // after its own delay.
        loader->transitionAnim = &clip;
    }

    testsupport::TestWorld w;
    std::vector<Request> requests;
    game::SceneLoader* loader = nullptr;
};

TEST_F(Loader, DelayThenClosingClipThenLoad) {
    loader->SceneLoadDelay("MainMenu", 0.2f);
    // The load is due at 0.2 + 0.5 = 0.7 s. Stopping at 0.68 s and then at 0.73 s brackets it, so
    // leaving out either part of the wait fails the first check.
    w.stepSeconds(0.68f);
    EXPECT_TRUE(requests.empty());
    w.stepSeconds(0.05f);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].name, "MainMenu");
    EXPECT_NEAR(requests[0].time, 0.7, 0.02);
}

TEST_F(Loader, TwoWaitingRequestsBothLoadButRequestsAfterALoadAreRefused) {
    loader->SceneLoadDelay("A", 0.1f);
    // Due at 0.6 s and 0.7 s. B was accepted before A's load was issued, so A going first does not
    // cancel it.
    loader->SceneLoadDelay("B", 0.2f);
    w.stepSeconds(1.0f);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(loader->isLoading());

    // One request by each route, instant and delayed. The further second would be long enough for
    // D's closing clip, so an unchanged count means it was refused, not still waiting.
    loader->SceneLoad(std::string("C"));
    loader->SceneLoadDelay("D");
    w.stepSeconds(1.0f);
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(Loader, InstantLoadAndEmptyNames) {
    loader->SceneLoad(std::string());
    loader->SceneLoadDelay("", 0.0f);
    w.step(40);
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(loader->isLoading());
    loader->SceneLoad(std::string("Level_01"));
    EXPECT_TRUE(loader->isLoading()) << "an instant load is issued without waiting for the clip";
    // The loader counts as loading from the call on, while the source's record is read after one
    // more frame.
    w.step();
    ASSERT_EQ(requests.size(), 1u);
}

// A window left open on a level shows, back on the map, the levels another window won.
TEST_F(Loader, GoingToTheMapTakesInWhatAnotherCopyOfTheGameSaved) {
    // The process id keeps runs at the same time apart, and the removal clears what an earlier
    // process with the same id may have left.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hl-map-reload-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string path = (dir / "store.json").string();
    engine::Store& mine = w->install<engine::Store>(engine::Store::openFile(w.world(), path));
    mine.setInt("Level", 5);
    ASSERT_TRUE(mine.save());
    {
        // A second world with its own store on the same path stands in for the other window. The
        // first store read the file before this save, so its copy in memory is now stale.
        engine::World other;
        auto theirs = engine::Store::openFile(other, path);
        theirs->setInt("LevelCompleted6", 5);
        ASSERT_TRUE(theirs->save());
    }
    w.step(2);
    EXPECT_FALSE(mine.hasKey("LevelCompleted6")) << "the file is read again when the map opens, not every frame";
    loader->SceneLoad(std::string("MainMenu"));
    // There is no step in between: the file is read again inside SceneLoad, before the map could
    // show old progress.
    EXPECT_EQ(mine.getInt("LevelCompleted6"), 5);
    std::filesystem::remove_all(dir);
}

}  // namespace
