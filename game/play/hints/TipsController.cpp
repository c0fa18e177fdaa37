/*
 * Registers the fields of a hint step by name. The component only holds data: TipsManager tests
 * and shows it, HintRules checks it, and hintsObject writes steps under these same names, so a
 * rename must reach both.
 */
#include "game/play/hints/TipsController.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(TipsController, engine::Component) {
    type.field<&TipsController::RequiredPosition>("RequiredPosition");
    type.field<&TipsController::RequiredDirection>("RequiredDirection");
    type.field<&TipsController::RequiredColor>("RequiredColor");
    type.field<&TipsController::RequiredState>("RequiredState");
    type.field<&TipsController::monitoringProperties>("monitoringProperties");
    type.field<&TipsController::monitoringObstacle>("monitoringObstacle");
    type.field<&TipsController::TipTextsVariants>("TipTextsVariants");
}

}  // namespace game
