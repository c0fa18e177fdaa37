/*
 * Turns lists of keyed wishes into two effective values, AllowClicks and currentOverrides. Each
 * request or revert edits its list and then recalculates the value from the last entry, so a
 * change to a list must be followed by its Recalculate call. Requests made with an object also
 * bring in a world service that drops the wishes of destroyed owners at frame end. The same state
 * is written to a section of the state dump.
 */
#include "game/colour/GameData.h"

#include "engine/content/StateDump.h"
#include "engine/object/World.h"
#include "engine/object/WorldService.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(ColorOverride) {
    type.field<&ColorOverride::Color>("Color");
    type.field<&ColorOverride::priority>("priority");
}

namespace {

// The play state in every state dump and its hash, so two runs that differ only in whether the
// level is won, clicks are blocked or colours are pulled do not look alike. The requesters' keys
// are instance ids, which depend on everything the process made before; only their effect is
// written.
[[maybe_unused]] const bool playStateDumped = engine::StateDump::addSection("playState", [](engine::World&) {
    nlohmann::ordered_json state;
    state["Win"] = GameData::Win.get();
    state["AllowClicks"] = GameData::AllowClicks.get();
    nlohmann::ordered_json overrides = nlohmann::ordered_json::array();
    for (const ColorOverride& o : GameData::currentOverrides.get())
        overrides.push_back({{"Color", o.Color}, {"priority", o.priority}});
    state["currentOverrides"] = std::move(overrides);
    state["gameCount"] = GameData::gameCount.get();
    return state;
});

}  // namespace

namespace {

// Sweeps the wishes of destroyed requesters once destruction has run, every frame.
class RequestOwnersSweep final : public engine::WorldService {
public:
    explicit RequestOwnersSweep(engine::World&) {}
    void onFrameEnd(engine::World&) override { GameData::DropRequestsOfDestroyed(); }
};

// The returned service is not used; the call is made to have the sweep in the current world.
// Without a current world nothing is watched.
void watchOwners() {
    if (engine::World* world = engine::currentWorld()) world->service<RequestOwnersSweep>();
}

// A repeated request changes its entry in place and keeps its position, so it does not become the
// newest. With A then B in the list, a second request by A updates A's value, but B still decides.
// A new ID goes to the end.
template <class List, class Value>
void requestIn(List& list, uint64_t ID, const Value& value, engine::ObjectHandle owner) {
    bool found = false;
    for (auto& r : list)
        if (r.ID == ID) {
            r.value = value;
            found = true;
        }
    if (!found) list.emplace_back(ID, value, owner);
}

// Stopping at the first match is enough, since requestIn keeps one entry per ID, and it also
// avoids indexing on after the erase. An unknown ID leaves the list as it was.
template <class List>
void revertIn(List& list, uint64_t ID) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].ID == ID) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
}

template <class List>
bool dropRequestsOfDestroyed(List& list) {
    // Owner index 0 marks a wish made with a plain id, which has no object to outlive and stays
    // until reverted. The result tells the caller whether anything went, and so whether to
    // recalculate.
    return std::erase_if(list, [](const auto& r) { return r.owner.index != 0 && !engine::Object::resolve(r.owner); }) > 0;
}

}  // namespace

void GameData::RequestClickPermissionChange(const engine::Object& requester, bool newValue) {
    watchOwners();
    requestIn(requesters.get(), requester.instanceId(), newValue, requester.handle());
    RecalculateClickPermission();
}

void GameData::RevertClickPermission(const engine::Object& requester) { RevertClickPermission(requester.instanceId()); }

// Plain ids and instance ids share one list, so equal numbers address the same entry.
void GameData::RequestClickPermissionChange(uint64_t ID, bool newValue) {
    requestIn(requesters.get(), ID, newValue, engine::ObjectHandle{});
    RecalculateClickPermission();
}

void GameData::RevertClickPermission(uint64_t ID) {
    revertIn(requesters.get(), ID);
    RecalculateClickPermission();
}

void GameData::RecalculateClickPermission() {
    const std::vector<changeRequester>& requesters = GameData::requesters;
    // Wishes are not combined. With A asking false and then B asking true, clicks are allowed;
    // when B reverts, A's false is last again and blocks them. An empty list allows clicks.
    AllowClicks = requesters.empty() ? true : requesters.back().value;
}

void GameData::RequestColorOverrideChange(const engine::Object& requester, const std::vector<ColorOverride>& newValue) {
    watchOwners();
    requestIn(colorRequesters.get(), requester.instanceId(), newValue, requester.handle());
    RecalculateColorOverride();
}

void GameData::RevertColorOverridePermission(const engine::Object& requester) {
    RevertColorOverridePermission(requester.instanceId());
}

void GameData::RequestColorOverrideChange(uint64_t ID, const std::vector<ColorOverride>& newValue) {
    requestIn(colorRequesters.get(), ID, newValue, engine::ObjectHandle{});
    RecalculateColorOverride();
}

void GameData::RevertColorOverridePermission(uint64_t ID) {
    revertIn(colorRequesters.get(), ID);
    RecalculateColorOverride();
}

void GameData::RecalculateColorOverride() {
    const std::vector<ColorOverrideRequester>& colorRequesters = GameData::colorRequesters;
    // The newest requester's list replaces the previous one whole; overrides of earlier requesters
    // are not merged in, but return when the later ones revert.
    if (colorRequesters.empty()) currentOverrides->clear();
    else currentOverrides = colorRequesters.back().value;
}

void GameData::DropRequestsOfDestroyed() {
    // The effective values are recalculated only when a wish was dropped, so a frame without
    // destroyed owners leaves them untouched.
    if (dropRequestsOfDestroyed(requesters.get())) RecalculateClickPermission();
    if (dropRequestsOfDestroyed(colorRequesters.get())) RecalculateColorOverride();
}

float GameData::TimeScale(engine::World& world) { return world.time().timeScale; }

void GameData::TimeScale(engine::World& world, float value) { world.time().timeScale = value; }

void GameData::Reset(engine::World* world) {
    // Both lists are emptied before the recalculations, which then give no overrides and allowed
    // clicks. gameCount is left alone, so it carries over a reset.
    requesters->clear();
    colorRequesters->clear();
    RecalculateColorOverride();
    RecalculateClickPermission();
    Win = false;
    if (world) TimeScale(*world, 1.0f);
}

}  // namespace game
