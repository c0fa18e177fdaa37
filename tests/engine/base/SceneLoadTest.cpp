/*
 * Checks how a world swaps scenes, both immediately and through an asynchronous load, and what
 * survives the swap. CodeScenes splits a load in two: prepare builds a description or reports an
 * error, and instantiate later creates the objects in the world. Every scene it prepares brings
 * its own Registry, so a second load shows the duplicate removing itself while the first stays.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/reflect/TypeBuilder.h"
#include "tests/support/TestWorld.h"

namespace scene_load_test {

using testsupport::TestWorld;

// A manager that survives scene changes; a later copy destroys itself.
class Registry : public engine::Component {
    HL_OBJECT(Registry)
public:
    // Shared by all worlds in the process, so it must be back to null before another test's world
    // creates a Registry, or that one would destroy itself.
    static inline Registry* instance = nullptr;
    void onCreate() override {
        if (instance && instance != this) {
            world().Destroy(gameObject());
            return;
        }
        instance = this;
        gameObject().keepAcrossScenes();
    }
    void onDestroy() override {
        // A duplicate also passes through here when destroyed; the comparison keeps it from
        // clearing the survivor's pointer.
        if (instance == this) instance = nullptr;
    }
};
HL_REGISTER_OBJECT(Registry, engine::Component) {}

// Scenes described in code: each has a registry root and one named object.
class CodeScenes final : public engine::SceneSource {
    struct Prepared final : engine::PreparedScene {
        std::string marker;
        void instantiate(engine::World& world) override {
            world.createGameObject("registry").AddComponent<Registry>();
            world.createGameObject(marker);
        }
    };

public:
    std::unique_ptr<engine::PreparedScene> prepare(const std::string& name, std::string& error) override {
        if (name == "missing") {
            error = "no scene named \"missing\"";
            return nullptr;
        }
        auto prepared = std::make_unique<Prepared>();
        // The marker names the scene's root, so "Level1" can be recognised by finding "in-Level1".
        prepared->marker = "in-" + name;
        return prepared;
    }
};

TEST(SceneLoad, ReplacesTheSceneAtTheEndOfAFrameAndKeepsSurvivors) {
    TestWorld w;
    w->setSceneSource(std::make_unique<CodeScenes>());
    ASSERT_TRUE(w->loadSceneNow("MainMenu"));
    Registry* first = Registry::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(w->find("in-MainMenu"), nullptr);

    auto load = w->loadSceneAsync("Level1");
    w.step();
    EXPECT_NE(w->find("in-MainMenu"), nullptr) << "the old scene stays while the new one is prepared";
    EXPECT_FALSE(load->isDone);
    w.step();
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(w->find("in-MainMenu"), nullptr);
    EXPECT_NE(w->find("in-Level1"), nullptr);
    EXPECT_EQ(w->currentSceneName(), "Level1");
    // One more frame lets the duplicate registry's destruction finish before the instances are
    // counted.
    w.step();
    EXPECT_EQ(Registry::instance, first) << "the survivor stays; the new scene's copy destroyed itself";
    EXPECT_EQ(w->findObjectsOfType<Registry>().size(), 1u);
}

TEST(SceneLoad, AFailedLoadKeepsTheCurrentScene) {
    TestWorld w;
    w->setSceneSource(std::make_unique<CodeScenes>());
    ASSERT_TRUE(w->loadSceneNow("MainMenu"));
    std::string error;
    EXPECT_FALSE(w->loadSceneNow("missing", &error));
    EXPECT_EQ(error, "no scene named \"missing\"");
    // The asynchronous path has no error argument; failure shows in the load's failed flag, and
    // the old scene stays.
    auto load = w->loadSceneAsync("missing");
    w.step(2);
    EXPECT_TRUE(load->failed);
    EXPECT_NE(w->find("in-MainMenu"), nullptr);
}

}  // namespace scene_load_test
