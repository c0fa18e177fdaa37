/*
 * Registers a field-less component type, so content can mark a rectangle.
 */
#include "game/services/FpsOverlayPlace.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(FpsOverlayPlace, engine::Component) {}

}  // namespace game
