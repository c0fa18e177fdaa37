#include "game/colour/GameData.h"

#include "engine/content/StateDump.h"
#include "engine/object/World.h"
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

void GameData::RequestClickPermissionChange(int32_t ID, bool newValue) {
    std::vector<changeRequester>& requesters = GameData::requesters;
    bool found = false;
    for (changeRequester& r : requesters)
        if (r.ID == ID) {
            r.value = newValue;
            found = true;
        }
    if (!found) requesters.emplace_back(ID, newValue);
    RecalculateClickPermission();
}

void GameData::RevertClickPermission(int32_t ID) {
    std::vector<changeRequester>& requesters = GameData::requesters;
    for (size_t i = 0; i < requesters.size(); ++i)
        if (requesters[i].ID == ID) {
            requesters.erase(requesters.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    RecalculateClickPermission();
}

void GameData::RecalculateClickPermission() {
    const std::vector<changeRequester>& requesters = GameData::requesters;
    AllowClicks = requesters.empty() ? true : requesters.back().value;
}

void GameData::RequestColorOverrideChange(int32_t ID, const std::vector<ColorOverride>& newValue) {
    std::vector<ColorOverrideRequester>& colorRequesters = GameData::colorRequesters;
    bool found = false;
    for (ColorOverrideRequester& r : colorRequesters)
        if (r.ID == ID) {
            r.value = newValue;
            found = true;
        }
    if (!found) colorRequesters.emplace_back(ID, newValue);
    RecalculateColorOverride();
}

void GameData::RevertColorOverridePermission(int32_t ID) {
    std::vector<ColorOverrideRequester>& colorRequesters = GameData::colorRequesters;
    for (size_t i = 0; i < colorRequesters.size(); ++i)
        if (colorRequesters[i].ID == ID) {
            colorRequesters.erase(colorRequesters.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    RecalculateColorOverride();
}

void GameData::RecalculateColorOverride() {
    const std::vector<ColorOverrideRequester>& colorRequesters = GameData::colorRequesters;
    if (colorRequesters.empty()) currentOverrides->clear();
    else currentOverrides = colorRequesters.back().value;
}

float GameData::TimeScale(engine::World& world) { return world.time().timeScale; }

void GameData::TimeScale(engine::World& world, float value) { world.time().timeScale = value; }

void GameData::Reset(engine::World* world) {
    requesters->clear();
    colorRequesters->clear();
    RecalculateColorOverride();
    RecalculateClickPermission();
    Win = false;
    if (world) TimeScale(*world, 1.0f);
}

}  // namespace game
