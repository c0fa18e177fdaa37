#pragma once
// The steam a machine puffs into the cell ahead of it. A beam passes straight through, but is
// split at the steam's cell, so the steam's colourable (which shows its machine's colour) gives
// the rest of the beam the machine's colour. Steam never blocks a mover.
//
// A beam on its way into its own machine's front always crosses that machine's steam first
// (the steam sits right in front). It passes the steam with the colour it brought: were it
// recoloured, the machine would only ever see its own colour and could never take one.
#include <cstdint>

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

    // True when `leaving` runs from this steam into the machine that puffs it.
    bool feedsItsMachine(const Laser& leaving) const;
    // The mix of the beams that arrived travelling `direction` (6 when none did).
    int16_t colourArriving(engine::Vec2 direction);

    void onCreate() override;
    void onDestroy() override;
    void onEnable() override { disabled = false; presenceChanged(true); }
    void onDisable() override { disabled = true; presenceChanged(false); }
};

}  // namespace game
