/*
 * Registers a frame's sprite and its hold time with the reflection system.
 */
#include "game/presentation/animation/KeyFrame.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(KeyFrame) {
    type.field<&KeyFrame::sprite>("sprite");
    type.field<&KeyFrame::frameTime>("frameTime");
}

}  // namespace game
