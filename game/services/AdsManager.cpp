/*
 * Loads advertisements ahead of need and shows them, with a single manager kept in place. onCreate
 * reads the unit identifiers, creates a rewarded and an interstitial unit, subscribes to the
 * rewarded unit's events and sends the first requests. ShowInterstitial and ShowRewarded retry
 * when no advertisement is ready, and request the next one after showing. The rewarded route also
 * stores the caller's three actions, which the service's events later run. Requests are skipped
 * when there is no service.
 */
#include "game/services/AdsManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/object/SingleInstance.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/services/ServicesConfig.h"
#include "engine/store/Store.h"
#include "game/colour/GameData.h"

namespace game {


namespace {

// Every request asks for non-personalised advertisements unless the configuration says otherwise.
constexpr const char* kNonPersonalisedKey = "npa";
constexpr const char* kNonPersonalisedValue = "0";

// Both waits of a retry: long enough for a slow fill, short enough that the player is not kept.
constexpr float kRetrySeconds = 3.0f;
constexpr float kAfterShowSeconds = 1.0f;

}  // namespace

void AdsManager::onCreate() {
    // When a further manager is created, the one in place gets fresh requests; the new one then
    // stops at the check below, before it creates units or listeners.
    if (instance && instance != this) instance->sceneLoaded();
    if (!engine::keepSingleInstance(instance, *this)) {
        StopAllRoutines();
        return;
    }

    const engine::ServicesConfig& config = world().service<engine::ServicesConfig>();
    // Without a loaded configuration the identifiers and extras keep the values they already have.
    if (config.loaded()) {
        App_ID = config.ads().appId;
        interstitialID = config.ads().interstitialUnitId;
        rewarderID = config.ads().rewardedUnitId;
        requestExtras_ = config.ads().requestExtras;
    }
    const bool hasNpa = std::any_of(requestExtras_.begin(), requestExtras_.end(),
                                    [](const auto& extra) { return extra.first == kNonPersonalisedKey; });
    // An entry for this key from the configuration wins; the default is added only where there is
    // none, so it never becomes a second one.
    if (!hasNpa) requestExtras_.emplace_back(kNonPersonalisedKey, kNonPersonalisedValue);

    engine::AdService* service = ads();
    if (!service) return;
    service->initialize([] {});
    rewardAd = service->createUnit(engine::AdKind::Rewarded, rewarderID);
    intAd = service->createUnit(engine::AdKind::Interstitial, interstitialID);
    engine::AdEvents& events = service->events(rewardAd);
    // The service raises these on the main loop, so the stored actions may touch the scene.
    listeners_ = {events.opened.addListener([this] { RewardedAdOpened(); }),
                  events.rewardEarned.addListener([this] { RewardEarned(); }),
                  events.closed.addListener([this] { RewardedAdClosed(); })};
    subscribed_ = service;
    RequestRewardAd();
    RequestInterstitial();
}

void AdsManager::onDestroy() {
    // Services outlive objects, but one may have been replaced since: only unsubscribe from ours.
    if (subscribed_ && subscribed_ == ads()) {
        engine::AdEvents& events = subscribed_->events(rewardAd);
        // The indices follow the order in which onCreate filled the list: opened, reward earned,
        // closed. Change both places together.
        events.opened.removeListener(listeners_[0]);
        events.rewardEarned.removeListener(listeners_[1]);
        events.closed.removeListener(listeners_[2]);
    }
    subscribed_ = nullptr;
    // A duplicate being destroyed must not clear the entry of the manager that stays.
    if (instance == this) instance = nullptr;
}

void AdsManager::sceneLoaded() {
    RequestRewardAd();
    RequestInterstitial();
}

engine::AdService* AdsManager::ads() const { return world().findService<engine::AdService>(); }

engine::AdRequest AdsManager::request() const { return engine::AdRequest{requestExtras_}; }

void AdsManager::RequestRewardAd() {
    if (engine::AdService* service = ads(); service && rewardAd) service->load(rewardAd, request());
}

void AdsManager::RequestInterstitial() {
    if (engine::AdService* service = ads(); service && intAd) service->load(intAd, request());
}

engine::Routine AdsManager::ShowInterstitial() {
    engine::Store& store = world().service<engine::Store>();
    if (store.getInt("FirstAdShowed", 0) != 1) {
        // The very first occasion of an installation never shows an advertisement.
        OnFirstAd.invoke();
        store.setInt("FirstAdShowed", 1);
        co_return;
    }
    // Checks at 0 and 3 seconds, each followed by a request and a wait if nothing is ready, with a
    // last check after 6. An advertisement that arrives at 4 seconds is therefore shown at 6.
    for (int attempt = 0; attempt < 2; ++attempt) {
        engine::AdService* service = ads();
        if (!service || service->isReady(intAd)) break;
        RequestInterstitial();
        co_await engine::Seconds{kRetrySeconds};
    }
    // Looked up again because the service may have changed during the waits.
    engine::AdService* service = ads();
    if (!service || !service->isReady(intAd)) co_return;
    service->show(intAd);
    co_await engine::Seconds{kAfterShowSeconds};
    RequestInterstitial();
}

void AdsManager::ShowRewarded(std::function<void()> ToInvoke, std::function<void()> ToInvokeOnShowed,
                              std::function<void()> ToInvokeOnClosed) {
    // While an attempt is running, a new request is dropped whole, so its actions cannot replace
    // those stored for the running one.
    if (tryingToShowRew) return;
    localEvent = std::move(ToInvoke);
    adShowedEvent = std::move(ToInvokeOnShowed);
    adClosedEvent = std::move(ToInvokeOnClosed);
    StartRoutine(rewarded());
}

engine::Routine AdsManager::rewarded() {
    tryingToShowRew = true;
    // Real time: the player usually asks for a rewarded advertisement from the paused game, where
    // scaled waits would never end and every later request would be refused.
    for (int attempt = 0; attempt < 2; ++attempt) {
        engine::AdService* service = ads();
        if (!service || service->isReady(rewardAd)) break;
        RequestRewardAd();
        co_await engine::SecondsRealtime{kRetrySeconds};
    }
    // If nothing is ready after both attempts, the show is skipped and this routine runs none of
    // the caller's actions.
    if (engine::AdService* service = ads(); service && service->isReady(rewardAd)) service->show(rewardAd);
    tryingToShowRew = false;
    RequestRewardAd();
}

void AdsManager::RewardEarned() {
    engine::Log::info("reward earned");
    // Calling an empty std::function throws, so each stored action is tested first and a caller
    // may leave out those it does not need.
    if (localEvent) localEvent();
}

void AdsManager::RewardedAdOpened() {
    engine::Log::info("ad showed");
    if (adShowedEvent) adShowedEvent();
}

void AdsManager::RewardedAdClosed() {
    engine::Log::info("ad closed");
    if (adClosedEvent) adClosedEvent();
}

void AdsManager::Pause() { GameData::TimeScale(world(), 0.0f); }

// Sets full speed, whatever the scale was before Pause.
void AdsManager::UnPause() { GameData::TimeScale(world(), 1.0f); }

HL_REGISTER_OBJECT(AdsManager, engine::Component) {
    type.field<&AdsManager::shown>("shown");
    type.field<&AdsManager::OnFirstAd>("OnFirstAd");
    type.field<&AdsManager::tryingToShowRew>("tryingToShowRew");
    type.method<&AdsManager::RequestRewardAd>("RequestRewardAd");
    type.method<&AdsManager::RequestInterstitial>("RequestInterstitial");
    type.method<&AdsManager::Pause>("Pause");
    type.method<&AdsManager::UnPause>("UnPause");
}

}  // namespace game
