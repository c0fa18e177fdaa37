#pragma once
// The steam a machine puffs into the cell ahead of it. A beam passes straight through, but is
// split at the steam's cell, so the steam's colourable (which shows its machine's colour) gives
// the rest of the beam the machine's colour. Steam never blocks a mover.
#include "game/beams/AObstacle.h"
#include "game/beams/IRecalculatable.h"

namespace game {

class SteamObstacle : public AObstacle, public IRecalculatable {
    HL_OBJECT(SteamObstacle)
public:
    bool disabled = false;

    bool isDisabled() override { return disabled; }
    HitDirections Hit(engine::Vec2 direction, int32_t) override { return {direction}; }
    HitDirections Hit(engine::Vec2 direction, std::vector<engine::Vec2>&, int32_t) override { return {direction}; }
    void Recalculate() override { Reset(); }

    void onCreate() override;
    void onDestroy() override;
    void onEnable() override { disabled = false; }
    void onDisable() override { disabled = true; }
};

}  // namespace game
