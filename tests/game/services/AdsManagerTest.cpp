// Advertisements: the first interstitial occasion of an installation shows none, later ones
// retry twice before giving up, rewarded requests run their actions in the order the player sees
// them, and a surviving manager survives its duplicates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/services/LocalAdService.h"
#include "engine/services/ServicesConfig.h"
#include "engine/store/Store.h"
#include "game/colour/GameData.h"
#include "game/services/AdsManager.h"
#include "tests/support/TestWorld.h"

using engine::AdKind;
using engine::AdUnitId;

namespace {

// An ad service that writes down every call and is ready exactly when told.
class RecordingAdService final : public engine::AdService {
public:
    // Holds initialize, load and show in call order. Created units are kept apart in unitIds, so
    // they never appear here.
    std::vector<std::string> calls;
    // Only a test turns these on; load leaves them alone, so an advertisement never arrives by
    // itself.
    bool intReady = false;
    bool rewReady = false;
    std::vector<engine::AdRequest> requests;
    std::vector<std::string> unitIds;

    // The completion callback is dropped, so whatever the manager does after this cannot depend on
    // it.
    void initialize(std::function<void()>) override { calls.push_back("initialize"); }
    AdUnitId createUnit(AdKind kind, const std::string& unitId) override {
        kinds_.push_back(kind);
        unitIds.push_back(unitId);
        // Ids start at 1, the list's size after the push, and kind() subtracts 1 again. The
        // manager creates the rewarded unit first, so that is 1 and the interstitial 2.
        return AdUnitId{static_cast<int>(kinds_.size())};
    }
    // Two slots are enough for the manager's two units: id 1 gets the first, any other id the
    // second.
    engine::AdEvents& events(AdUnitId unit) override { return events_[unit.value == 1 ? 0 : 1]; }
    void load(AdUnitId unit, const engine::AdRequest& request) override {
        calls.push_back("load " + name(unit));
        requests.push_back(request);
    }
    bool isReady(AdUnitId unit) const override {
        return kind(unit) == AdKind::Interstitial ? intReady : rewReady;
    }
    // Showing uses the advertisement up, so another show needs the flag set again. No event is
    // raised here; tests of the opened, reward and closed actions use the local service instead.
    void show(AdUnitId unit) override {
        calls.push_back("show " + name(unit));
        (kind(unit) == AdKind::Interstitial ? intReady : rewReady) = false;
    }

private:
    // An id that was never handed out throws from at() instead of reading a wrong kind.
    AdKind kind(AdUnitId unit) const { return kinds_.at(unit.value - 1); }
    std::string name(AdUnitId unit) const { return kind(unit) == AdKind::Interstitial ? "interstitial" : "rewarded"; }
    std::vector<AdKind> kinds_;
    engine::AdEvents events_[2];
};

engine::AdConfiguration configuration(std::vector<std::pair<std::string, std::string>> extras = {}) {
    return {"app", "unit-interstitial", "unit-rewarded", std::move(extras)};
}

// Installs the configuration but no ad service; the derived fixtures add theirs before they create
// a manager, because the manager creates its units and first requests as it is made.
struct AdsWorld : testsupport::TestWorld {
    explicit AdsWorld(engine::AdConfiguration config = configuration()) {
        game::GameData::Reset(&world());
        world().install(std::make_unique<engine::ServicesConfig>(world(), std::move(config)));
    }
    // GameData is static and was tied to this world, so it is reset without one while the world
    // still exists, before the base class tears it down.
    ~AdsWorld() { game::GameData::Reset(); }
    engine::Store& store() { return world().service<engine::Store>(); }
    // Makes a new manager on every call, so it is no accessor; a second call produces the
    // duplicate that one test needs.
    game::AdsManager& manager() { return makeWith<game::AdsManager>("Ads"); }
};

struct RecordedAds : AdsWorld {
    RecordingAdService* ads = nullptr;
    game::AdsManager* manager_ = nullptr;
    explicit RecordedAds(engine::AdConfiguration config = configuration()) : AdsWorld(std::move(config)) {
        ads = &world().install<RecordingAdService, engine::AdService>(std::make_unique<RecordingAdService>());
        manager_ = &manager();
        // Drops the calls made at creation so tests start from an empty log. The requests and unit
        // ids are kept, and some tests count them.
        ads->calls.clear();
    }
    // The routine runs up to its first wait inside StartRoutine, which is why tests can check
    // results before stepping.
    void interstitial() { manager_->StartRoutine(manager_->ShowInterstitial()); }
};

struct LocalAds : AdsWorld {
    engine::LocalAdService* ads = nullptr;
    game::AdsManager* manager_ = nullptr;
    std::vector<std::string> seen;
    LocalAds() {
        ads = &world().install<engine::LocalAdService, engine::AdService>(
            std::make_unique<engine::LocalAdService>(world(), engine::LocalAdSettings{0.5f, 2.0f, true}));
        manager_ = &manager();
    }
    // Opened and closed pause and resume the game, as the hint dialog's hooks do.
    void askForReward() {
        // The actions are passed as reward, opened, closed but run as opened, reward, closed. The
        // reward notes the time scale to show that the game is still paused at that moment.
        manager_->ShowRewarded(
            [this] { seen.push_back("reward at scale " + std::to_string(world().time().timeScale)); },
            [this] { seen.push_back("opened"); manager_->Pause(); },
            [this] { seen.push_back("closed"); manager_->UnPause(); });
    }
};

TEST(AdsManagerTest, CreationMakesBothUnitsFromTheConfigurationAndRequestsRewardedThenInterstitial) {
    AdsWorld w;
    auto& ads = w->install<RecordingAdService, engine::AdService>(std::make_unique<RecordingAdService>());
    game::AdsManager& manager = w.manager();
    EXPECT_EQ(game::AdsManager::instance, &manager);
    EXPECT_EQ(ads.unitIds, (std::vector<std::string>{"unit-rewarded", "unit-interstitial"}));
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"initialize", "load rewarded", "load interstitial"}));
    EXPECT_EQ(manager.interstitialID, "unit-interstitial");
    EXPECT_TRUE(w->find("Ads")->keptAcrossScenes());
}

TEST(AdsManagerTest, EveryRequestCarriesNpaZeroOnceWhateverElseIsConfigured) {
    // No extras, npa already present, and an unrelated key: the request must end up with 1, 1 and
    // 2 extras.
    const std::vector<std::vector<std::pair<std::string, std::string>>> configured = {
        {}, {{"npa", "0"}}, {{"region", "eu"}}};
    for (const auto& extras : configured) {
        RecordedAds w(configuration(extras));
        w.manager_->RequestRewardAd();
        w.manager_->RequestInterstitial();
        // Two requests from the manager's creation plus the two just made.
        ASSERT_EQ(w.ads->requests.size(), 4u);
        for (const engine::AdRequest& request : w.ads->requests) {
            int npa = 0;
            for (const auto& [key, value] : request.extras)
                if (key == "npa") {
                    ++npa;
                    EXPECT_EQ(value, "0");
                }
            EXPECT_EQ(npa, 1) << extras.size();
            EXPECT_EQ(request.extras.size(), extras.empty() || extras[0].first == "npa" ? 1u : 2u);
        }
    }
}

TEST(AdsManagerTest, TheFirstInterstitialOccasionOfAnInstallationShowsNoAdvertisement) {
    RecordedAds w;
    int firstAd = 0;
    w.manager_->OnFirstAd.addListener([&] { ++firstAd; });
    // An advertisement is ready, so the missing show comes from the first-occasion rule and not
    // from having nothing to show.
    w.ads->intReady = true;

    w.interstitial();
    EXPECT_EQ(firstAd, 1);
    EXPECT_EQ(w.store().getInt("FirstAdShowed"), 1);
    w.stepSeconds(2.0f);
    EXPECT_TRUE(w.ads->calls.empty()) << "nothing asked of the service on the first occasion";

    w.interstitial();
    EXPECT_EQ(firstAd, 1);
    // Checked before any step: the load that follows a show comes later, as the next test's first
    // case expects.
    EXPECT_EQ(w.ads->calls, std::vector<std::string>{"show interstitial"});
}

TEST(AdsManagerTest, InterstitialRetriesTwiceOnScaledTimeThenShowsAndPreloadsOrGivesUp) {
    // For a service ready after one wait the log reads: load as nothing is ready, show after the
    // wait, then load for the next time. If it never gets ready there are two loads and the
    // routine ends without a third.
    const struct {
        int readyAfterWaits;  // -1: never
        size_t callsWithinFirstWait;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 2, {"show interstitial", "load interstitial"}},
        {1, 1, {"load interstitial", "show interstitial", "load interstitial"}},
        {2, 1, {"load interstitial", "load interstitial", "show interstitial", "load interstitial"}},
        {-1, 1, {"load interstitial", "load interstitial"}},
    };
    for (const auto& c : cases) {
        RecordedAds w;
        w.store().setInt("FirstAdShowed", 1);
        w.ads->intReady = c.readyAfterWaits == 0;
        w.interstitial();
        // Each round lasts 2.7 + 0.4 = 3.1 s. The first stop lies inside the wait and the second
        // just past its end, so readiness set at 2.7 s is noticed when the wait ends.
        for (int wait = 1; wait <= 2; ++wait) {
            w.stepSeconds(2.7f);
            if (wait == 1) {
                EXPECT_EQ(w.ads->calls.size(), c.callsWithinFirstWait) << c.readyAfterWaits;
            }
            if (c.readyAfterWaits == wait) w.ads->intReady = true;
            w.stepSeconds(0.4f);
        }
        w.stepSeconds(1.1f);
        EXPECT_EQ(w.ads->calls, c.calls) << "ready after " << c.readyAfterWaits << " waits";
        EXPECT_EQ(w->routineCount(), 0u);
    }

    RecordedAds paused;
    paused.store().setInt("FirstAdShowed", 1);
    paused.interstitial();
    // The first load is already out, so only the wait is frozen. Ten seconds would outlast both
    // waits if they ran on real time, and the ready advertisement would be shown.
    paused->time().timeScale = 0.0f;
    paused.ads->intReady = true;
    paused.stepSeconds(10.0f);
    EXPECT_EQ(paused.ads->calls, std::vector<std::string>{"load interstitial"}) << "a paused game holds the wait";
}

TEST(AdsManagerTest, RewardedActionsRunOpenedRewardClosedWhileTheGameIsPaused) {
    LocalAds w;
    w.stepSeconds(0.6f);  // the advertisements requested at creation have arrived
    w.askForReward();
    EXPECT_FALSE(w.manager_->tryingToShowRew) << "cleared as soon as the loaded advertisement is asked to show";
    w.stepSeconds(0.1f);
    EXPECT_EQ(w->time().timeScale, 0.0f);
    // The time scale is 0 here, so the advertisement itself must run on real time for the closed
    // action to come and restore the scale.
    w.stepSeconds(2.5f);
    EXPECT_EQ(w.seen, (std::vector<std::string>{"opened", "reward at scale 0.000000", "closed"}));
    EXPECT_EQ(w->time().timeScale, 1.0f);

    // A request without actions runs through the same callbacks without calling anything.
    w.seen.clear();
    w.manager_->ShowRewarded(nullptr, nullptr, nullptr);
    w.stepSeconds(6.0f);
    EXPECT_TRUE(w.seen.empty());
    EXPECT_FALSE(w.manager_->tryingToShowRew);
}

TEST(AdsManagerTest, ARewardedAdClosedEarlyRunsOnlyOpenedAndClosed) {
    LocalAds w;
    w.stepSeconds(0.6f);
    w.askForReward();
    w.stepSeconds(0.5f);
    // Dismissed before the reward is earned. The closed action must still run, since it is what
    // resumes the game.
    w.ads->dismiss();
    w.step();
    EXPECT_EQ(w.seen, (std::vector<std::string>{"opened", "closed"}));
    EXPECT_EQ(w->time().timeScale, 1.0f);
}

TEST(AdsManagerTest, ASecondRewardedRequestWhileTheFirstWaitsIsIgnored) {
    LocalAds w;
    w.ads->settings().loadSeconds = 4.0f;  // slower than the first wait
    // Too early for any advertisement to have arrived, so the first request has to wait and is
    // still pending when the second comes.
    w.stepSeconds(0.1f);
    w.manager_->ShowRewarded([&] { w.seen.push_back("first reward"); }, nullptr, nullptr);
    EXPECT_TRUE(w.manager_->tryingToShowRew);
    w.manager_->ShowRewarded([&] { w.seen.push_back("second reward"); }, nullptr, nullptr);
    w.stepSeconds(9.0f);
    EXPECT_EQ(w.seen, std::vector<std::string>{"first reward"});
    EXPECT_FALSE(w.manager_->tryingToShowRew);
}

TEST(AdsManagerTest, ARewardedRequestWithoutAnAdvertisementEndsSilentlyEvenInThePausedGame) {
    RecordedAds w;
    int invoked = 0;
    w->time().timeScale = 0.0f;  // the hint dialog is opened from the pause screen
    w.manager_->ShowRewarded([&] { ++invoked; }, [&] { ++invoked; }, [&] { ++invoked; });
    EXPECT_EQ(w.ads->calls, std::vector<std::string>{"load rewarded"});
    w.stepSeconds(2.9f);
    EXPECT_TRUE(w.manager_->tryingToShowRew);
    // That makes 6.1 s in all, enough for both waits to end, whereas the flag was still set at 2.9
    // s.
    w.stepSeconds(3.2f);
    EXPECT_FALSE(w.manager_->tryingToShowRew) << "waits run on real time, so a paused game is not stuck";
    // One load at the request and two more by the time it ends, one more than an interstitial that
    // gives up.
    EXPECT_EQ(w.ads->calls, (std::vector<std::string>{"load rewarded", "load rewarded", "load rewarded"}));
    // Not even the closed action runs, so a caller cannot count on it to clean up after a request
    // that found nothing.
    EXPECT_EQ(invoked, 0);

    w.ads->rewReady = true;
    w.manager_->ShowRewarded(nullptr, nullptr, nullptr);
    EXPECT_EQ(w.ads->calls.back(), "load rewarded");
    // The next load follows the show within the same call, without a step in between.
    EXPECT_EQ(w.ads->calls[w.ads->calls.size() - 2], "show rewarded") << "accepted again once the first ended";
}

TEST(AdsManagerTest, WithoutAnAdServiceTheManagerStaysQuiet) {
    AdsWorld w;
    game::AdsManager& manager = w.manager();
    int firstAd = 0;
    manager.OnFirstAd.addListener([&] { ++firstAd; });
    manager.StartRoutine(manager.ShowInterstitial());
    // The first call uses up the first occasion, which is saved even without a service; this one
    // takes the later path and must end as quietly.
    manager.StartRoutine(manager.ShowInterstitial());
    EXPECT_EQ(firstAd, 1);
    EXPECT_EQ(w.store().getInt("FirstAdShowed"), 1);
    manager.ShowRewarded([] { FAIL(); }, nullptr, nullptr);
    // Cleared on return: without a service the request does not enter the retry waits at all.
    EXPECT_FALSE(manager.tryingToShowRew);
    w.stepSeconds(7.0f);
    EXPECT_EQ(w->routineCount(), 0u);
}

TEST(AdsManagerTest, ALaterCopyRemovesItselfAndTheSurvivorRequestsFreshAdvertisements) {
    RecordedAds w;
    game::AdsManager* first = w.manager_;
    // A scene load brings another Boot with another manager.
    w.manager();
    // The copy's removal takes effect during the step, so counting managers before it could still
    // find two.
    w.step();
    EXPECT_EQ(game::AdsManager::instance, first);
    EXPECT_EQ(w->findObjectsOfType<game::AdsManager>().size(), 1u);
    EXPECT_EQ(w.ads->unitIds.size(), 2u) << "the copy made no units of its own";
    // The log was emptied after the first manager's creation, so these two loads come from the
    // copy's arrival.
    EXPECT_EQ(w.ads->calls, (std::vector<std::string>{"load rewarded", "load interstitial"}));
}

TEST(AdsManagerTest, ADestroyedManagerHearsNothingFromTheAdvertisementItOpened) {
    LocalAds w;
    w.stepSeconds(0.6f);
    w.askForReward();
    w.step();
    w->Destroy(w.manager_->gameObject());
    // Long enough for the advertisement to end. Its closed action would call UnPause on the
    // destroyed manager, so it must not run.
    w.stepSeconds(3.0f);
    EXPECT_EQ(game::AdsManager::instance, nullptr);
    EXPECT_FALSE(w.ads->isShowing());
    EXPECT_EQ(w.seen, std::vector<std::string>{"opened"});
}

}  // namespace
