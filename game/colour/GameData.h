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
class Object;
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

    // A component asks for itself: its wish is keyed by its instance id and dropped at the end
    // of the frame in which it is destroyed, so a panel that goes without reverting never
    // leaves the clicks blocked or the colours pulled.
    static void RequestClickPermissionChange(const engine::Object& requester, bool newValue);
    static void RevertClickPermission(const engine::Object& requester);
    static void RequestColorOverrideChange(const engine::Object& requester, const std::vector<ColorOverride>& newValue);
    static void RevertColorOverridePermission(const engine::Object& requester);
    // Wishes keyed by a plain id, kept until reverted.
    static void RequestClickPermissionChange(uint64_t ID, bool newValue);
    static void RevertClickPermission(uint64_t ID);
    static void RequestColorOverrideChange(uint64_t ID, const std::vector<ColorOverride>& newValue);
    static void RevertColorOverridePermission(uint64_t ID);
    static void RecalculateClickPermission();
    static void RecalculateColorOverride();
    // Drops the wishes of components destroyed since; run by the world at the end of each frame.
    static void DropRequestsOfDestroyed();

    // The world's global time scale.
    static float TimeScale(engine::World& world);
    static void TimeScale(engine::World& world, float value);

    // Start-of-level values; the time scale goes back to 1 when a world is given.
    static void Reset(engine::World* world = nullptr);
};

}  // namespace game
