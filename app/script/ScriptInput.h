#pragma once
// The CLI's bridge to input and cameras. Input and rendering are separate modules; when one is
// not in the build the CLI still works: board positions map 1:1 to pixels around the screen
// centre, and touches and keys are reported as not delivered.
#include <string>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace engine {
class World;
}

namespace cli {

enum class Phase { Began, Moved, Ended };

// Screen pixels of a board position: through the main camera, else 1:1 around the screen centre.
engine::Vec2 boardToScreen(engine::World& world, engine::Vec3 board);
void injectTouch(engine::World& world, Phase phase, engine::Vec2 screen);
// False for a name that is no key (the script checker refuses those before a script runs).
bool injectKey(engine::World& world, const std::string& name, bool down);
bool isKeyName(const std::string& name);

}  // namespace cli
