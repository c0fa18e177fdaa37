/*
 * Registers a marker's name and the frame it sits on with the reflection system.
 */
#include "game/presentation/animation/ImportantFrame.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(ImportantFrame) {
    type.field<&ImportantFrame::index>("index");
    type.field<&ImportantFrame::frameNumber>("frameNumber");
}

}  // namespace game
