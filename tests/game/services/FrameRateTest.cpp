// The frame-rate overlay: the saved setting decides whether it shows, the settings screen's
// switch reaches the manager by name, and the readout counts real frames twice a second.
#include <gtest/gtest.h>

#include <string>

#include "engine/services/ui/FpsOverlay.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/progression/Settings.h"
#include "game/services/FPSProfilerManager.h"
#include "tests/support/TestWorld.h"

namespace {

struct OverlayWorld : testsupport::TestWorld {
    engine::GameObject* overlay = nullptr;
    engine::FpsOverlay* counter = nullptr;
    engine::Text* label = nullptr;

    OverlayWorld() {
        overlay = &make("FpsOverlay");
        label = &makeWith<engine::Text>("Label", overlay);
        counter = &overlay->AddComponent<engine::FpsOverlay>();
        counter->label = label;
        overlay->SetActive(false);
    }
    engine::Store& store() { return world().service<engine::Store>(); }
    // The manager with its hooks pointed at the overlay, as the Boot object authors them.
    game::FPSProfilerManager& manager(const std::string& name = "FPS") {
        engine::GameObject& object = world().createDetached(name);
        auto& fps = object.AddComponent<game::FPSProfilerManager>();
        fps.FPSProfilerOn.persistentCalls().push_back({overlay->handle(), "SetActive", true});
        fps.FPSProfilerOff.persistentCalls().push_back({overlay->handle(), "SetActive", false});
        world().attach(object);
        return fps;
    }
};

TEST(FrameRateTest, SyncFollowsTheSavedSettingAtCreationAndAfterwards) {
    const struct {
        const char* saved;  // nullptr: never saved
        bool shown;
    } cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {"2", false}};
    for (const auto& c : cases) {
        OverlayWorld w;
        if (c.saved) w.store().setInt("FPSProfiler", std::stoi(c.saved));
        game::FPSProfilerManager& fps = w.manager();
        EXPECT_EQ(w.overlay->activeSelf(), c.shown) << (c.saved ? c.saved : "absent");
        EXPECT_EQ(game::FPSProfilerManager::instance, &fps);

        w.store().setInt("FPSProfiler", c.shown ? 0 : 1);
        fps.Sync();
        EXPECT_EQ(w.overlay->activeSelf(), !c.shown);
    }
}

TEST(FrameRateTest, TheSettingsSwitchSavesTheSettingAndResyncsTheManager) {
    OverlayWorld w;
    w.manager();
    auto& settings = w.makeWith<game::Settings>("Settings");
    settings.SetFPSProfiler(true);
    EXPECT_EQ(w.store().getInt("FPSProfiler"), 1);
    EXPECT_TRUE(w.overlay->activeSelf());
    settings.SetFPSProfiler(false);
    EXPECT_EQ(w.store().getInt("FPSProfiler"), 0);
    EXPECT_FALSE(w.overlay->activeSelf());

    // A second manager (another scene's Boot) removes itself without touching the overlay.
    w.store().setInt("FPSProfiler", 1);
    w.manager("FPS copy");
    w.step();
    EXPECT_EQ(w->find("FPS copy"), nullptr);
    EXPECT_FALSE(w.overlay->activeSelf());
}

TEST(FrameRateTest, TheReadoutCountsRealFramesTwiceASecondAndRestartsWhenShownAgain) {
    OverlayWorld w;
    w->time().timeScale = 0.0f;  // the paused game still shows its real rate
    w.overlay->SetActive(true);
    EXPECT_EQ(w.label->text, "-- FPS");
    w.step(29);
    EXPECT_EQ(w.label->text, "-- FPS") << "not before half a second";
    w.step(2);
    EXPECT_EQ(w.label->text, "60 FPS");
    w.step(30, 1.0f / 30.0f);  // the second window holds only the slower frames
    EXPECT_EQ(w.label->text, "30 FPS");

    w.overlay->SetActive(false);
    w.overlay->SetActive(true);
    EXPECT_EQ(w.label->text, "-- FPS");
    EXPECT_EQ(w.counter->framesPerSecond(), 0.0f);
}

}  // namespace
