// The three managers as every scene carries them in its Boot object, in a world set up as the
// programs set it up: one of each survives scene loads, levels report their start, and the
// saved overlay setting shows the frame rate from the first scene on.
#include <gtest/gtest.h>

#include <string>

#include "app/boot/WorldSetup.h"
#include "engine/object/World.h"
#include "engine/audio/Music.h"
#include "engine/services/AdPanel.h"
#include "engine/ui/Slider.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/LocalAnalyticsService.h"
#include "engine/services/ui/FpsOverlay.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/colour/GameData.h"
#include "game/play/LevelManager.h"
#include "game/presentation/audio/audiodata.h"
#include "game/progression/Settings.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/FPSProfilerManager.h"
#include "tests/support/TestWorld.h"

namespace {

int startsOf(const engine::LocalAnalyticsService& analytics, const std::string& level) {
    int count = 0;
    for (const std::string& line : analytics.lines())
        if (line.find("\"status\":\"start\"") != std::string::npos &&
            line.find("\"progression\":\"" + level + "\"") != std::string::npos)
            ++count;
    return count;
}

TEST(ServicesInScenesTest, OneOfEachManagerSurvivesSceneLoadsAndTheLevelReportsItsStart) {
    testsupport::TestWorld w;
    app::WorldSetupOptions options;
    options.memoryStore = true;
    app::setUpWorld(w.world(), options);
    app::finishWorldSetup(w.world());
    auto& store = w->service<engine::Store>();
    store.setInt("Level", 7);
    store.setInt("FPSProfiler", 1);

    std::string error;
    ASSERT_TRUE(w->loadSceneNow("level07", &error)) << error;
    w.stepSeconds(0.6f);
    game::AdsManager* ads = game::AdsManager::instance;
    game::AnalyticsManager* analyticsManager = game::AnalyticsManager::instance;
    game::FPSProfilerManager* fps = game::FPSProfilerManager::instance;
    ASSERT_TRUE(ads && analyticsManager && fps);
    EXPECT_FALSE(ads->interstitialID.empty()) << "unit ids come from the services configuration";

    auto* analytics = dynamic_cast<engine::LocalAnalyticsService*>(w->findService<engine::AnalyticsService>());
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(startsOf(*analytics, "Level 7"), 1);

    auto* overlay = w->findObjectOfType<engine::FpsOverlay>();
    ASSERT_NE(overlay, nullptr) << "the saved setting shows the overlay from the first scene";
    ASSERT_TRUE(overlay->label);
    EXPECT_EQ(overlay->label->text, "60 FPS");

    ASSERT_TRUE(w->loadSceneNow("level07", &error)) << error;
    w.step(3);
    EXPECT_EQ(game::AdsManager::instance, ads);
    EXPECT_EQ(game::AnalyticsManager::instance, analyticsManager);
    EXPECT_EQ(game::FPSProfilerManager::instance, fps);
    EXPECT_EQ(w->findObjectsOfType<game::AdsManager>().size(), 1u);
    EXPECT_EQ(w->findObjectsOfType<engine::FpsOverlay>(true).size(), 1u);
    EXPECT_EQ(startsOf(*analytics, "Level 7"), 2);

    auto* settings = w->findObjectOfType<game::Settings>(true);
    ASSERT_NE(settings, nullptr);
    settings->SetFPSProfiler(false);
    EXPECT_EQ(w->findObjectOfType<engine::FpsOverlay>(), nullptr);
}

// The game has no advertising network: an interstitial occasion after a win shows nothing over
// the winning board (the service reports none loaded), while the rewarded stand-in that earns a
// hint still fills and says what it is.
TEST(ServicesInScenesTest, WithoutAnAdvertisingNetworkAWinShowsNoAdvertisement) {
    testsupport::TestWorld w;
    app::WorldSetupOptions options;
    options.memoryStore = true;
    app::setUpWorld(w.world(), options);
    app::finishWorldSetup(w.world());
    w->service<engine::Store>().setInt("FirstAdShowed", 1);
    std::string error;
    ASSERT_TRUE(w->loadSceneNow("level01", &error)) << error;
    w.stepSeconds(0.6f);
    game::GameData::gameCount = 4;  // an interstitial occasion at the next win
    game::LevelManager* level = game::LevelManager::instance;
    ASSERT_NE(level, nullptr);
    level->currentLevelData.winConditions.clear();  // won at the next check
    for (int frame = 0; frame < 600 && !w->find("Advertisement"); ++frame) w.step();
    EXPECT_EQ(w->find("Advertisement"), nullptr) << "nothing covers the winning board";
    EXPECT_TRUE(game::GameData::Win);
    EXPECT_EQ(game::GameData::gameCount, 0) << "the occasion came and passed";

    auto* ads = dynamic_cast<engine::LocalAdService*>(w->findService<engine::AdService>());
    ASSERT_NE(ads, nullptr);
    const engine::AdUnitId rewarded = ads->createUnit(engine::AdKind::Rewarded, "rewarded");
    ads->load(rewarded, {});
    w.stepSeconds(1.0f);
    EXPECT_TRUE(ads->isReady(rewarded));
    ads->show(rewarded);
    w.step(2);
    auto* panel = w->findObjectOfType<engine::AdPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->title.find("stand-in"), std::string::npos) << panel->title;
}

// The soundtrack starts with the first scene, loops, is the same playing source after scene
// loads (a later scene's copy of the registry brings no second one), and follows the music
// volume of the settings: full setting is half volume, 0 is silence.
TEST(ServicesInScenesTest, TheMusicPlaysFromTheStartThroughSceneLoadsAtTheSetVolume) {
    testsupport::TestWorld w;
    app::WorldSetupOptions options;
    options.memoryStore = true;
    app::setUpWorld(w.world(), options);
    app::finishWorldSetup(w.world());
    w->service<engine::Store>().setInt("Music", 60);
    std::string error;
    ASSERT_TRUE(w->loadSceneNow("level01", &error)) << error;
    w.step(3);
    auto* registry = game::AudioDataNamespace::audiodata::instance.get();
    ASSERT_NE(registry, nullptr);
    auto* music = dynamic_cast<engine::Music*>(registry->SoundTrack.get());
    ASSERT_NE(music, nullptr) << "the registry's soundtrack is authored";
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, 0.3f);

    for (const char* scene : {"MainMenu", "level02"}) {
        ASSERT_TRUE(w->loadSceneNow(scene, &error)) << error;
        w.step(3);
        EXPECT_EQ(registry->SoundTrack.get(), music) << scene;
        EXPECT_TRUE(music->isPlaying()) << scene;
        int playing = 0;
        for (const engine::Music* m : w->findObjectsOfType<engine::Music>(true)) playing += m->isPlaying();
        EXPECT_EQ(playing, 1) << "one soundtrack in " << scene;
    }

    auto* settings = w->findObjectOfType<game::Settings>(true);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->MusicSlider);
    settings->MusicSlider->setValueWithoutNotify(0.0f);
    settings->SetMusicVolume();
    EXPECT_EQ(music->volume, 0.0f);
    EXPECT_TRUE(music->isPlaying()) << "a silent soundtrack keeps its place in the loop";
}

}  // namespace
