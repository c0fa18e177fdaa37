#pragma once
// The play state shared by everything in a level and kept across scene loads: who wants clicks
// blocked, which colour overrides are in force, whether the level is won. Each wish is keyed by
// the asking component's instance id; the newest entry decides and a revert removes only the
// asker's own entry, so unrelated panels never undo each other.
#include <cstdint>
#include <vector>

#include "game/colour/ColorOverride.h"
#include "game/colour/ColorOverrideRequester.h"
#include "game/colour/changeRequester.h"

namespace engine {
class World;
}

namespace game {

class GameData {
public:
    GameData() = delete;

    static int32_t gameCount;
    static float globalCurvePrecision;
    static bool AllowClicks;
    static bool Win;
    static std::vector<changeRequester> requesters;
    static std::vector<ColorOverride> currentOverrides;
    static std::vector<ColorOverrideRequester> colorRequesters;

    static void RequestClickPermissionChange(int32_t ID, bool newValue);
    static void RevertClickPermission(int32_t ID);
    static void RecalculateClickPermission();
    static void RequestColorOverrideChange(int32_t ID, const std::vector<ColorOverride>& newValue);
    static void RevertColorOverridePermission(int32_t ID);
    static void RecalculateColorOverride();

    // The world's global time scale (the game has one world at a time).
    static float TimeScale(engine::World& world);
    static void TimeScale(engine::World& world, float value);

    // Start-of-level values; the time scale goes back to 1 when a world is given.
    static void Reset(engine::World* world = nullptr);
};

}  // namespace game
