/*
 * Registers the class for reflection and adds no fields.
 */
#include "game/beams/NotAnObstacle.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(NotAnObstacle, AObstacle) {}

}  // namespace game
