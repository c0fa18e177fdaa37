/*
 * Imitates an ad network with a small state machine for each unit: Idle, Loading, Ready, Opening,
 * Showing and back to Idle. load() and show() start a wait, and onFrameBegin() counts it down in
 * unscaled time and raises the events that follow. showing_ holds the id of the unit on screen,
 * which keeps a second one from opening over it.
 */
#include "engine/services/LocalAdService.h"

#include <algorithm>

#include "engine/object/World.h"
#include "engine/services/AdPanelOverlay.h"

namespace engine {

LocalAdService::LocalAdService(World& world, LocalAdSettings settings, std::unique_ptr<AdOverlay> overlay)
    : world_(world), settings_(settings), overlay_(overlay ? std::move(overlay) : std::make_unique<AdPanelOverlay>()) {}

void LocalAdService::initialize(std::function<void()> onComplete) {
    if (onComplete) pendingInit_.push_back(std::move(onComplete));
}

AdUnitId LocalAdService::createUnit(AdKind kind, const std::string& unitId) {
    auto unit = std::make_unique<Unit>();
    unit->kind = kind;
    unit->unitId = unitId;
    units_.push_back(std::move(unit));
    return AdUnitId{static_cast<int>(units_.size())};
}

AdEvents& LocalAdService::events(AdUnitId id) {
    Unit* unit = find(id);
    return unit ? unit->events : unknown_;
}

void LocalAdService::load(AdUnitId id, const AdRequest& request) {
    Unit* unit = find(id);
    if (!unit) return;
    // Stored even when the load is ignored below, so lastRequest() reports the newest request.
    unit->request = request;
    // A ready, opening or showing advertisement is not thrown away by a new request.
    if (unit->phase != Phase::Idle) return;
    unit->phase = Phase::Loading;
    unit->timer = settings_.loadSeconds;
}

bool LocalAdService::isReady(AdUnitId id) const {
    const Unit* unit = find(id);
    return unit && unit->phase == Phase::Ready;
}

void LocalAdService::show(AdUnitId id) {
    Unit* unit = find(id);
    if (!unit) return;
    if (showing_ != 0) return fail(*unit, "another advertisement is showing");
    if (unit->phase != Phase::Ready) return fail(*unit, "no advertisement is loaded");
    unit->phase = Phase::Opening;
    unit->timer = settings_.showSeconds;
    // Set while still opening, so another show() is refused even before the opened event.
    showing_ = id.value;
    overlay_->open(world_, unit->kind);
    overlay_->update(world_, unit->timer);
}

void LocalAdService::dismiss() {
    // With nothing on screen, id 0 finds no unit. A unit still in Opening is left alone too, so
    // closed cannot come before opened.
    if (Unit* unit = find(AdUnitId{showing_}); unit && unit->phase == Phase::Showing) finish(*unit, false);
}

const AdRequest* LocalAdService::lastRequest(AdUnitId id) const {
    const Unit* unit = find(id);
    return unit ? &unit->request : nullptr;
}

void LocalAdService::onFrameBegin(World& world) {
    const float dt = world.time().unscaledDeltaTime;
    // The queue is emptied before the callbacks run, so one that calls initialize() again is
    // served next frame and does not grow the list being walked.
    auto inits = std::move(pendingInit_);
    pendingInit_.clear();
    for (auto& done : inits) done();

    // By index: a handler may create units.
    for (size_t i = 0; i < units_.size(); ++i) {
        // This reference stays valid when a handler adds units, since the vector holds pointers
        // and the units themselves do not move.
        Unit& unit = *units_[i];
        switch (unit.phase) {
        case Phase::Loading:
            unit.timer -= dt;
            if (unit.timer > 0.0f) break;
            if (settings_.fill && (unit.kind != AdKind::Interstitial || settings_.fillInterstitials)) {
                unit.phase = Phase::Ready;
            } else {
                // Idle comes before the event, so a failed handler can call load() again at once.
                unit.phase = Phase::Idle;
                fail(unit, "no advertisement available");
            }
            break;
        case Phase::Opening:
            // The timer starts once the player has seen the panel open.
            unit.phase = Phase::Showing;
            unit.events.opened.invoke();
            break;
        case Phase::Showing:
            // Clamping makes the exact test for zero below work: 0.01 left and a frame of 0.016
            // gives 0, not -0.006.
            unit.timer = std::max(unit.timer - dt, 0.0f);
            overlay_->update(world, unit.timer);
            if (unit.timer == 0.0f) finish(unit, unit.kind == AdKind::Rewarded);
            break;
        case Phase::Idle:
        case Phase::Ready:
            break;
        }
    }
}

LocalAdService::Unit* LocalAdService::find(AdUnitId id) {
    return id.value >= 1 && id.value <= static_cast<int>(units_.size()) ? units_[id.value - 1].get() : nullptr;
}

const LocalAdService::Unit* LocalAdService::find(AdUnitId id) const {
    return const_cast<LocalAdService*>(this)->find(id);
}

void LocalAdService::finish(Unit& unit, bool rewarded) {
    // The state is cleared before the events, so a closed handler can load or show another
    // advertisement straight away.
    unit.phase = Phase::Idle;
    showing_ = 0;
    overlay_->close(world_);
    if (rewarded) unit.events.rewardEarned.invoke();
    unit.events.closed.invoke();
}

void LocalAdService::fail(Unit& unit, const std::string& reason) {
    unit.events.failed.invoke(EventArgument{reason});
}

}  // namespace engine
