#pragma once
// Full-screen advertisements: an interstitial now and then after a win, and a rewarded one on
// request (a hint for watching it). Outlives scenes; a later copy removes itself. Talks to the
// world's AdService and does nothing when none is installed.
#include <functional>
#include <string>
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"
#include "engine/reflect/Event.h"
#include "engine/routine/Routine.h"
#include "engine/services/AdService.h"

namespace game {

class AdsManager : public engine::Component {
    HL_OBJECT(AdsManager)
public:
    static inline engine::PerWorld<AdsManager*> instance;

    // Configuration, filled from the world's ServicesConfig when the manager is created; kept out
    // of content and state dumps on purpose.
    std::string App_ID;
    std::string interstitialID;
    std::string rewarderID;

    engine::AdUnitId intAd;
    engine::AdUnitId rewardAd;
    bool shown = false;

    // The reward, opened and closed actions of the latest rewarded request.
    std::function<void()> localEvent;
    std::function<void()> adShowedEvent;
    std::function<void()> adClosedEvent;

    // The very first interstitial occasion of an installation runs this instead of an advertisement.
    engine::Event OnFirstAd;
    bool tryingToShowRew = false;

    engine::Routine ShowInterstitial();
    // Ignored while an earlier request still waits for its advertisement.
    void ShowRewarded(std::function<void()> ToInvoke, std::function<void()> ToInvokeOnShowed,
                      std::function<void()> ToInvokeOnClosed);
    void RequestRewardAd();
    void RequestInterstitial();
    void Pause();
    void UnPause();

    // What the rewarded unit reports.
    void RewardEarned();
    void RewardedAdOpened();
    void RewardedAdClosed();

    void onCreate() override;
    void onDestroy() override;

private:
    engine::Routine rewarded();
    engine::AdService* ads() const;
    engine::AdRequest request() const;
    // The surviving manager meets a new scene: fresh advertisements for it.
    void sceneLoaded();

    engine::AdService* subscribed_ = nullptr;
    std::vector<int> listeners_;  // opened, rewardEarned, closed
    std::vector<std::pair<std::string, std::string>> requestExtras_;
};

}  // namespace game
