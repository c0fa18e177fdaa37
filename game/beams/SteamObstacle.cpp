/*
 * Answers two questions about a beam at a steam cell: whether a leaving beam ends in the machine
 * that owns this steam, and which colour the beams arriving along one direction bring. The object
 * is registered for recalculation for as long as it exists.
 */
#include "game/beams/SteamObstacle.h"

#include <array>

#include "engine/reflect/TypeBuilder.h"
#include "game/beams/Laser.h"
#include "game/beams/LasersMath.h"
#include "game/beams/SteamMachine.h"
#include "game/colour/AColorableObject.h"

namespace game {

HL_REGISTER_OBJECT(SteamObstacle, AObstacle) { type.implements("IRecalculatable"); }

void SteamObstacle::onCreate() {
    Initialize();
    registerRecalculatable();
}

bool SteamObstacle::feedsItsMachine(const Laser& leaving) const {
    AObstacle* end = leaving.destination.get();
    // The element check has to come before the static_cast, which verifies nothing itself.
    // Comparing identity makes a beam into some other machine answer false.
    return end && end->isSteamMachineElement() && static_cast<SteamMachine*>(end)->steam.get() == this;
}

int16_t SteamObstacle::colourArriving(engine::Vec2 direction) {
    // On the stack: the colour walk of a recalculation does not touch the heap.
    std::array<int16_t, 16> colours{};
    size_t count = 0;
    const engine::Vec2 way = direction.normalized();
    for (const engine::Ref<Laser>& ref : incomingLasers()) {
        Laser* laser = ref.get();
        if (!laser || !LasersMath::areEqual(laser->Direction.normalized(), way)) continue;
        AColorableObject* colour = laser->ColorController.get();
        const int16_t value = colour ? colour->currentColor() : int16_t{6};
        // Values of 6 stay out of the mix: arrivals of 6, 2 and 2 average only the two 2s. Once 16
        // values are held, further beams are ignored.
        if (value != 6 && count < colours.size()) colours[count++] = value;
    }
    return count == 0 ? int16_t{6} : LasersMath::GetAverageColor(colours.data(), count);
}

void SteamObstacle::onDestroy() {
    Destroy();
    unregisterRecalculatable();
}

}  // namespace game
