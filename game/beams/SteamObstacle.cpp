#include "game/beams/SteamObstacle.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(SteamObstacle, AObstacle) { type.implements("IRecalculatable"); }

void SteamObstacle::onCreate() {
    Initialize();
    registerRecalculatable();
}

void SteamObstacle::onDestroy() {
    Destroy();
    unregisterRecalculatable();
}

}  // namespace game
