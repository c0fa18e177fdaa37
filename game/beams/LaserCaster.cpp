/*
 * Enters a caster into the recalculation registry and into the list of raw pointers that
 * LasersManager walks, and takes it out of both on destruction.
 */
#include "game/beams/LaserCaster.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"
#include "game/beams/LasersManager.h"

namespace game {

HL_REGISTER_OBJECT(LaserCaster, AObstacle) {
    type.field<&LaserCaster::Radius>("Radius");
    type.implements("IRecalculatable");
}

void LaserCaster::onCreate() {
    Initialize();
    registerRecalculatable();
    std::vector<LaserCaster*>& casters = LasersManager::laserCasters;
    // The search keeps a caster from being listed, and so cast, twice.
    if (std::find(casters.begin(), casters.end(), this) == casters.end()) casters.push_back(this);
}

void LaserCaster::onDestroy() {
    Destroy();
    unregisterRecalculatable();
    std::vector<LaserCaster*>& casters = LasersManager::laserCasters;
    casters.erase(std::remove(casters.begin(), casters.end(), this), casters.end());
}

}  // namespace game
