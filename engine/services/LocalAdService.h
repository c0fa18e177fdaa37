#pragma once
// Advertisements that work offline: a load fills after `loadSeconds`; a show puts a full-screen
// panel up for `showSeconds` and reports opened, then (rewarded only) rewardEarned, then closed.
// Time is unscaled, since the game pauses itself (time scale 0) while an advertisement shows.
// `dismiss()` is the player closing it early: closed without the reward.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AdOverlay.h"
#include "engine/services/AdService.h"

namespace engine {

struct LocalAdSettings {
    float loadSeconds = 0.5f;
    float showSeconds = 2.0f;
    bool fill = true;  // false: every load fails with "no advertisement available"
    // false: interstitial loads fail the same way, while rewarded ones still fill. A build with
    // no advertising network shows nothing at the interstitial occasions, and keeps the rewarded
    // stand-in so that a hint can still be earned.
    bool fillInterstitials = true;
};

class LocalAdService final : public AdService {
public:
    // With no overlay, an AdPanelOverlay.
    explicit LocalAdService(World& world, LocalAdSettings settings = {}, std::unique_ptr<AdOverlay> overlay = nullptr);

    void initialize(std::function<void()> onComplete) override;
    AdUnitId createUnit(AdKind kind, const std::string& unitId) override;
    AdEvents& events(AdUnitId unit) override;
    void load(AdUnitId unit, const AdRequest& request) override;
    bool isReady(AdUnitId unit) const override;
    void show(AdUnitId unit) override;

    void dismiss();
    bool isShowing() const { return showing_ != 0; }
    LocalAdSettings& settings() { return settings_; }
    AdOverlay& overlay() { return *overlay_; }
    // The extras of the unit's latest load, as passed on.
    const AdRequest* lastRequest(AdUnitId unit) const;

    void onFrameBegin(World& world) override;

private:
    enum class Phase : uint8_t { Idle, Loading, Ready, Opening, Showing };
    struct Unit {
        AdKind kind = AdKind::Interstitial;
        std::string unitId;
        AdEvents events;
        Phase phase = Phase::Idle;
        float timer = 0.0f;
        AdRequest request;
    };
    Unit* find(AdUnitId id);
    const Unit* find(AdUnitId id) const;
    void finish(Unit& unit, bool rewarded);
    static void fail(Unit& unit, const std::string& reason);

    World& world_;
    LocalAdSettings settings_;
    std::unique_ptr<AdOverlay> overlay_;
    std::vector<std::unique_ptr<Unit>> units_;  // AdUnitId n is units_[n - 1]
    AdEvents unknown_;
    int showing_ = 0;
    std::vector<std::function<void()>> pendingInit_;
};

}  // namespace engine
