// Analytics: level starts and completions become progression events named "Level <n>", nothing
// is sent when sending is off, and trouble inside the service never reaches the level.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/services/LocalAnalyticsService.h"
#include "game/services/AnalyticsManager.h"
#include "tests/support/TestWorld.h"

namespace {

// The world takes ownership of the service through the unique_ptr, and the two pointers only
// observe. The third test installs another service and does not read analytics after that.
struct AnalyticsWorld : testsupport::TestWorld {
    engine::LocalAnalyticsService* analytics = nullptr;
    game::AnalyticsManager* manager = nullptr;
    AnalyticsWorld() {
        analytics = &world().install<engine::LocalAnalyticsService, engine::AnalyticsService>(
            std::make_unique<engine::LocalAnalyticsService>(world()));
        manager = &makeWith<game::AnalyticsManager>("Analytics");
    }
    // at() throws on an index past the end, so the first test asserts the number of lines before
    // it reads one.
    nlohmann::json event(size_t i) const { return nlohmann::json::parse(analytics->lines().at(i)); }
};

class ThrowingAnalytics final : public engine::AnalyticsService {
public:
    // Counts progression events only, and goes up before the throw, so a call that fails is still
    // counted.
    int attempts = 0;
    void initialize() override { throw std::runtime_error("no network"); }
    void progressionEvent(engine::ProgressionStatus, std::string_view, std::optional<int>) override {
        ++attempts;
        throw std::runtime_error("no network");
    }
    // An int is not a std::exception, so a handler for that type alone would let this one through
    // to the caller.
    void designEvent(std::string_view, std::optional<float>) override { throw 42; }
};

TEST(AnalyticsManagerTest, LevelStartAndCompletionAreProgressionEventsNamedAfterTheLevel) {
    AnalyticsWorld w;
    EXPECT_TRUE(w.analytics->initialized());
    EXPECT_TRUE(w->find("Analytics")->keptAcrossScenes());
    w.manager->LevelStarted(7);
    w.manager->LevelCompleted(3, 41);  // level clock 41.7 s, rounded down by the level
    w.manager->AchievmentCompleted("AllColours");
    ASSERT_EQ(w.analytics->lines().size(), 3u);

    const nlohmann::json start = w.event(0), complete = w.event(1), design = w.event(2);
    EXPECT_EQ(start["status"], "start");
    EXPECT_EQ(start["progression"], "Level 7");
    // For a start the key must be absent altogether, not null or 0.
    EXPECT_FALSE(start.contains("score"));
    EXPECT_EQ(complete["status"], "complete");
    EXPECT_EQ(complete["progression"], "Level 3");
    EXPECT_EQ(complete["score"], 41);
    EXPECT_EQ(design["event"], "design");
    EXPECT_EQ(design["name"], "AllColours");
}

TEST(AnalyticsManagerTest, WithSendingOffNothingIsSent) {
    AnalyticsWorld w;
    // Switched off once the manager exists, so the flag has to be read at each call and not just
    // at creation.
    w.manager->SendAnalytics = false;
    w.manager->LevelStarted(1);
    w.manager->LevelCompleted(1, 12);
    w.manager->AchievmentCompleted("x");
    EXPECT_TRUE(w.analytics->lines().empty());
}

TEST(AnalyticsManagerTest, ALaterCopyRemovesItselfAndAFailingOrMissingServiceIsSurvived) {
    AnalyticsWorld w;
    w.makeWith<game::AnalyticsManager>("Analytics copy");
    w.step();
    EXPECT_EQ(w->find("Analytics copy"), nullptr);
    EXPECT_EQ(game::AnalyticsManager::instance, w.manager);

    // The manager is older than this service, so it has to look the service up when it sends, not
    // keep the one it started with.
    auto& failing = w->install<ThrowingAnalytics, engine::AnalyticsService>(std::make_unique<ThrowingAnalytics>());
    w.manager->LevelStarted(2);
    w.manager->LevelCompleted(2, 5);
    w.manager->AchievmentCompleted("y");
    // The start and the completion make the two attempts, so the first failure does not stop the
    // second call. The achievement goes to designEvent, which is not counted.
    EXPECT_EQ(failing.attempts, 2);

    testsupport::TestWorld bare;
    auto& manager = bare.makeWith<game::AnalyticsManager>("Analytics");
    manager.LevelStarted(1);  // no service installed: nothing to do, nothing to fail
    bare.step();
}

}  // namespace
