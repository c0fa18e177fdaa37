/*
 * Registers the knee as an obstacle type without fields of its own.
 */
#include "game/beams/LaserKnee.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(LaserKnee, AObstacle) {}

}  // namespace game
