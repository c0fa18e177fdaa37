/*
 * Places a steam obstacle in front of the machine and restarts its emitters at each recalculation.
 * `Recalculate` moves the steam's `Position` through `steamCell` and starts `recastPS`, which
 * works across two frames. Creation and destruction keep the machine listed once in
 * `LasersManager::SteamMachines`.
 */
#include "game/beams/SteamMachine.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/ParticleSystem.h"
#include "game/beams/LasersManager.h"
#include "game/colour/AColorableObject.h"

namespace game {

using engine::Vec2;

HL_REGISTER_OBJECT(SteamMachine, AObstacle) {
    type.field<&SteamMachine::Radius>("Radius");
    type.field<&SteamMachine::NormalRadius>("NormalRadius");
    type.field<&SteamMachine::DiagonalRadius>("DiagonalRadius");
    type.field<&SteamMachine::ParticleSystems>("ParticleSystems");
    type.field<&SteamMachine::steam>("steam");
    type.implements("IRecalculatable");
}

void SteamMachine::onCreate() {
    Initialize();
    registerRecalculatable();
    std::vector<SteamMachine*>& machines = LasersManager::SteamMachines;
    if (std::find(machines.begin(), machines.end(), this) == machines.end()) machines.push_back(this);
}

void SteamMachine::onDestroy() {
    Destroy();
    unregisterRecalculatable();
    std::vector<SteamMachine*>& machines = LasersManager::SteamMachines;
    machines.erase(std::remove(machines.begin(), machines.end(), this), machines.end());
}

// A diagonal facing moves half as far along each axis: from (2, 3), facing (1, 1) gives (2.5,
// 3.5), while facing (1, 0) gives (3, 3).
Vec2 SteamMachine::steamCell(Vec2 position, Vec2 facing) {
    return facing.x * facing.y != 0.0f ? position + facing * 0.5f : position + facing;
}

Vec2 SteamMachine::GetHitPosition(Vec2 d) {
    const float dot = d.dot(Rotation);
    float radius;
    if (dot == 0.0f) radius = NormalRadius;
    else if (std::fabs(dot - d.magnitude() * Rotation.magnitude()) < 0.1f) radius = Radius;
    else radius = DiagonalRadius;
    return Position - d.normalized() * radius;
}

void SteamMachine::Recalculate() {
    Reset();
    StartRoutine(recastPS());
    // Only the board cell moves: the steam is drawn by the machine's own emitters. This runs in
    // the scheduler's loop, before the beam manager's first pass, so every pass sees the steam
    // where the machine now puts it.
    if (AObstacle* cloud = steam.get()) cloud->Position = steamCell(Position, Rotation);
    if (AColorableObject* colour = ColorController.get()) colour->AcceptingVector = {-Rotation};
}

engine::Routine SteamMachine::recastPS() {
    for (const auto& ref : ParticleSystems)
        if (engine::ParticleSystem* emitter = ref.get()) emitter->stop();
    // Stop and play are a frame apart, so the emitters spend a frame stopped before they start
    // again.
    co_await engine::NextFrame{};
    for (const auto& ref : ParticleSystems)
        if (engine::ParticleSystem* emitter = ref.get()) emitter->play();
}

}  // namespace game
