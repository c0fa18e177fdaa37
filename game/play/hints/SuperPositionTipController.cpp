/*
 * Registers the element and text of the final prompt, which TipsManager reads once all steps hold.
 */
#include "game/play/hints/SuperPositionTipController.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(SuperPositionTipController, engine::Component) {
    type.field<&SuperPositionTipController::monitoringObstacle>("monitoringObstacle");
    type.field<&SuperPositionTipController::PromptText>("PromptText");
}

}  // namespace game
