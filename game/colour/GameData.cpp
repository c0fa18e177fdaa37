#include "game/colour/GameData.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(ColorOverride) {
    type.field<&ColorOverride::Color>("Color");
    type.field<&ColorOverride::priority>("priority");
}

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
