/*
 * Registers the batching controller's fields for reflection and admits it to the scene's optimizer
 * only when its colourable asks for batching.
 */
#include "game/colour/ASetPassCallsController.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/SetPassCallsOptimizer.h"

namespace game {

HL_REGISTER_OBJECT(ASetPassCallsController, engine::Component) {
    type.field<&ASetPassCallsController::colorController>("colorController");
    type.field<&ASetPassCallsController::GroupIndex>("GroupIndex");
    type.field<&ASetPassCallsController::destroyed>("destroyed");
    type.field<&ASetPassCallsController::disabled>("disabled");
    type.implements("IMonitorDestroying");
    type.implements("IMonitorDisabling");
}

void ASetPassCallsController::joinOptimizer() {
    AColorableObject* colour = colorController.get();
    // Without a live colourable, or with its SetPassCallsOptimization off, the controller never
    // joins and GroupIndex is left as it was.
    if (!colour || !colour->SetPassCallsOptimization) return;
    SetPassCallsOptimizer::join(*this);
}

}  // namespace game
