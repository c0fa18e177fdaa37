/*
 * Keeps the controller's GroupIndex in step with the colour value of its colourable, so that
 * grouping by key also groups by colour. The controller is in ColoredObjectsContainer from
 * creation to destruction, even when it never joins the optimizer.
 */
#include "game/colour/ColoredSetPassCallsController.h"

#include <string>

#include "engine/reflect/TypeBuilder.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/ColoredObjectsContainer.h"

namespace game {

HL_REGISTER_OBJECT(ColoredSetPassCallsController, ASetPassCallsController) {
    type.method<&ColoredSetPassCallsController::UpdateColor>("UpdateColor");
    type.implements("IUpdateableColor");
}

void ColoredSetPassCallsController::UpdateColor() {
    AColorableObject* colour = colorController.get();
    if (!colour) return;
    // Strips the digits at the very end: "rail12" showing colour 3 becomes "rail3", and a key made
    // of digits alone becomes just "3".
    size_t end = GroupIndex.size();
    while (end > 0 && GroupIndex[end - 1] >= '0' && GroupIndex[end - 1] <= '9') --end;
    GroupIndex.resize(end);
    GroupIndex += std::to_string(colour->currentColor());
}

void ColoredSetPassCallsController::onCreate() {
    ColoredObjectsContainer::add(*this);
    AColorableObject* colour = colorController.get();
    if (!colour || !colour->SetPassCallsOptimization) return;
    // The key must be final before joining, because the optimizer picks the group by the key it
    // finds then.
    UpdateColor();
    joinOptimizer();
}

void ColoredSetPassCallsController::onDestroy() {
    ASetPassCallsController::onDestroy();
    ColoredObjectsContainer::remove(*this);
}

}  // namespace game
