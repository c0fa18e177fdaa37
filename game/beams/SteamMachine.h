#pragma once
// A steam machine: it blocks beams, takes its colour from the beams that reach its front, and
// puffs its steam (a SteamObstacle) into the cell it faces — a full cell ahead when it faces
// straight, half a cell on a diagonal. Its emitters restart at every recalculation, so the
// player sees the steam blow again whenever the board changes.
#include <vector>

#include "engine/object/Ref.h"
#include "engine/routine/Routine.h"
#include "game/beams/AObstacle.h"
#include "game/beams/IRecalculatable.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class SteamMachine : public AObstacle, public IRecalculatable {
    HL_OBJECT(SteamMachine)
public:
    float Radius = 0.0f;
    float NormalRadius = 0.0f;
    float DiagonalRadius = 0.0f;
    std::vector<engine::Ref<engine::ParticleSystem>> ParticleSystems;
    engine::Ref<AObstacle> steam;
    bool disabled = false;

    // Where the steam of a machine at `position` facing `facing` sits.
    static engine::Vec2 steamCell(engine::Vec2 position, engine::Vec2 facing);

    bool isDisabled() override { return disabled; }
    HitDirections Hit(engine::Vec2, int32_t) override { return {engine::Vec2{}}; }
    HitDirections Hit(engine::Vec2, std::vector<engine::Vec2>&, int32_t) override { return {engine::Vec2{}}; }
    // The three-radius rule with the facing's sign: a beam from behind (along the facing) stops
    // at `Radius`, one arriving at the front (against it) at `DiagonalRadius`.
    engine::Vec2 GetHitPosition(engine::Vec2 direction) override;
    void Recalculate() override;

    void onCreate() override;
    void onDestroy() override;
    void onEnable() override { disabled = false; presenceChanged(true); }
    void onDisable() override { disabled = true; presenceChanged(false); }

private:
    engine::Routine recastPS();
};

}  // namespace game
