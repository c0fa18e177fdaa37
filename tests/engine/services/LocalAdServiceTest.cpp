/*
 * Runs the local advertisement service from creating a unit through loading and showing to the
 * closing events, with no network involved. A helper world installs the service and writes each
 * event into a log as text, so that a test can compare the whole sequence at once. Loading and
 * showing only start something: readiness, opening, reward and closing arrive as frames are
 * stepped, so the tests step between a call and its effect. A show that is refused is the
 * exception, since its failure is logged straight away.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/services/AdPanelOverlay.h"
#include "engine/services/LocalAdService.h"
#include "tests/support/TestWorld.h"

using engine::AdKind;
using engine::AdUnitId;
using engine::LocalAdService;

namespace {

// The listeners capture this object, so it has to stay where it is while its world runs; the tests
// keep it as a local and never copy it.
struct AdWorld : testsupport::TestWorld {
    LocalAdService* ads = nullptr;
    std::vector<std::string> log;  // events in the order they arrive

    explicit AdWorld(engine::LocalAdSettings settings = {}) {
        // The world takes ownership and the pointer kept here is borrowed, valid as long as the
        // world is. Registering under AdService as well lets code that asks for the interface find
        // it.
        ads = &world().install<LocalAdService, engine::AdService>(std::make_unique<LocalAdService>(world(), settings));
    }
    AdUnitId unit(AdKind kind) {
        const AdUnitId id = ads->createUnit(kind, kind == AdKind::Rewarded ? "rewarded" : "interstitial");
        auto& events = ads->events(id);
        events.opened.addListener([this] { log.push_back("opened"); });
        events.rewardEarned.addListener([this] { log.push_back("reward"); });
        events.closed.addListener([this] { log.push_back("closed"); });
        events.failed.addListener([this](const engine::EventArgument& why) {
            // The reason has to be text: std::get throws if the argument holds another type, which
            // would fail the test.
            log.push_back("failed: " + std::get<std::string>(why));
        });
        return id;
    }
    // Ready to show only if the settings allow a fill; 0.6 s is longer than the simulated loading
    // takes.
    AdUnitId loaded(AdKind kind) {
        const AdUnitId id = unit(kind);
        ads->load(id, engine::AdRequest{}.addExtra("npa", "0"));
        stepSeconds(0.6f);
        return id;
    }
    // Null while no advertisement is on screen. The cast relies on the service using the panel
    // overlay.
    engine::AdPanel* panel() { return static_cast<engine::AdPanelOverlay&>(ads->overlay()).panel(); }
};

TEST(LocalAdServiceTest, ARewardedAdOpensRewardsThenClosesWhileTheGameIsPaused) {
    AdWorld w;
    w->time().timeScale = 0.0f;  // the game pauses itself when the advertisement opens
    const AdUnitId id = w.unit(AdKind::Rewarded);
    w.ads->load(id, engine::AdRequest{}.addExtra("npa", "0"));
    EXPECT_FALSE(w.ads->isReady(id));
    // Loading finishes although the time scale is zero, so the service has to count real time. On
    // scaled time a paused game would wait for its advertisement for ever.
    w.stepSeconds(0.6f);
    ASSERT_TRUE(w.ads->isReady(id));
    EXPECT_EQ(w.ads->lastRequest(id)->extras.at(0), std::make_pair(std::string("npa"), std::string("0")));

    w.ads->show(id);
    EXPECT_FALSE(w.ads->isReady(id)) << "showing uses the loaded advertisement up";
    ASSERT_NE(w.panel(), nullptr);
    EXPECT_TRUE(w->find("Advertisement")->keptAcrossScenes());
    EXPECT_TRUE(w.log.empty()) << "events arrive on the next frame, not inside show()";
    w.step();
    EXPECT_EQ(w.log, std::vector<std::string>{"opened"});
    // About 1.2 s in, the countdown still shows 1 and no reward is given. By about 2.1 s the
    // reward and the close have both arrived, in that order.
    w.stepSeconds(1.2f);
    EXPECT_EQ(w.panel()->message, "Your reward in 1");
    EXPECT_EQ(w.log, std::vector<std::string>{"opened"});
    w.stepSeconds(0.9f);
    EXPECT_EQ(w.log, (std::vector<std::string>{"opened", "reward", "closed"}));
    EXPECT_FALSE(w.ads->isShowing());
    // The panel's object goes away a frame after the close event, not during it.
    w.step();
    EXPECT_EQ(w->find("Advertisement"), nullptr);
}

TEST(LocalAdServiceTest, EventOrderForEachWayAnAdEnds) {
    struct Case {
        const char* name;
        AdKind kind;
        bool dismissEarly;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"interstitial to the end", AdKind::Interstitial, false, {"opened", "closed"}},
        {"rewarded closed by the player", AdKind::Rewarded, true, {"opened", "closed"}},
        {"rewarded watched", AdKind::Rewarded, false, {"opened", "reward", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdWorld w;
        const AdUnitId id = w.loaded(c.kind);
        w.ads->show(id);
        w.stepSeconds(0.5f);
        // Closing early, 0.5 s in, must leave out the reward but still report the close, because a
        // paused game waits for that event to resume.
        if (c.dismissEarly) w.ads->dismiss();
        w.stepSeconds(2.0f);
        EXPECT_EQ(w.log, c.expected);
    }
}

TEST(LocalAdServiceTest, FailuresAreReportedAndNothingOpens) {
    AdWorld w(engine::LocalAdSettings{.fill = false});
    const AdUnitId rewarded = w.unit(AdKind::Rewarded);
    // Shown before anything was loaded. This failure comes before the one from the load, which
    // needs time to find that nothing is available.
    w.ads->show(rewarded);
    w.ads->load(rewarded, {});
    w.stepSeconds(0.6f);
    EXPECT_FALSE(w.ads->isReady(rewarded));
    EXPECT_EQ(w.log, (std::vector<std::string>{"failed: no advertisement is loaded", "failed: no advertisement available"}));

    w.log.clear();
    // Settings can be changed while the service runs, and the next load follows them.
    w.ads->settings().fill = true;
    const AdUnitId interstitial = w.loaded(AdKind::Interstitial);
    w.ads->load(rewarded, {});
    w.stepSeconds(0.6f);
    w.ads->show(interstitial);
    w.ads->show(rewarded);
    // No frame has passed since the two calls, so the interstitial's "opened" is not logged yet,
    // while the refusal already is.
    EXPECT_EQ(w.log, std::vector<std::string>{"failed: another advertisement is showing"});
    EXPECT_TRUE(w.ads->isReady(rewarded)) << "a refused show keeps its advertisement";
    // No unit has this id; showing it must be harmless.
    EXPECT_NO_THROW(w.ads->show(AdUnitId{42}));
}

TEST(LocalAdServiceTest, InitializeCompletesOnTheNextFrame) {
    AdWorld w;
    int done = 0;
    w.ads->initialize([&] { ++done; });
    EXPECT_EQ(done, 0);
    // Three frames, where one would do, to show that the callback runs once and is not repeated.
    w.step(3);
    EXPECT_EQ(done, 1);
}

}  // namespace
