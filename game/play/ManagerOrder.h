#pragma once
// The one order in a level scene that still matters: some managers read others when they are
// created (the beam manager registers its pools with the pool, the level manager reads the level
// number, starts the camera and the hints and reports the start to analytics). The validator
// reports a scene that creates such a manager before one it reads, naming both objects.
#include "engine/content/ContentReport.h"

namespace engine {
class World;
}

namespace game {

class ManagerOrder {
public:
    static void check(engine::World& world, engine::ContentReport& report);
};

}  // namespace game
