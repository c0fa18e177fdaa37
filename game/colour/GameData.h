#pragma once
// The play state shared by everything in a level and kept across scene loads: who wants clicks
// blocked, which colour overrides are in force, whether the level is won. Each wish is keyed by
// the asking component's instance id; the newest entry decides and a revert removes only the
// asker's own entry, so unrelated panels never undo each other. Every member belongs to the world
// being stepped (engine::PerWorld), so two worlds keep two play states.
#include <cstdint>
#include <vector>

#include "engine/object/PerWorld.h"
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

    static inline engine::PerWorld<int32_t> gameCount{0};
    static constexpr float globalCurvePrecision = 0.05f;
    static inline engine::PerWorld<bool> AllowClicks{true};
    static inline engine::PerWorld<bool> Win{false};
    static inline engine::PerWorld<std::vector<changeRequester>> requesters;
    static inline engine::PerWorld<std::vector<ColorOverride>> currentOverrides;
    static inline engine::PerWorld<std::vector<ColorOverrideRequester>> colorRequesters;

    static void RequestClickPermissionChange(int32_t ID, bool newValue);
    static void RevertClickPermission(int32_t ID);
    static void RecalculateClickPermission();
    static void RequestColorOverrideChange(int32_t ID, const std::vector<ColorOverride>& newValue);
    static void RevertColorOverridePermission(int32_t ID);
    static void RecalculateColorOverride();

    // The world's global time scale.
    static float TimeScale(engine::World& world);
    static void TimeScale(engine::World& world, float value);

    // Start-of-level values; the time scale goes back to 1 when a world is given.
    static void Reset(engine::World* world = nullptr);
};

}  // namespace game
