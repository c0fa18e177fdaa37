/*
 * Compares the current aspect with the last one used on each update, and moves the target only
 * when they differ.
 */
#include "game/presentation/camera/AdjustToAspectRatio.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace game {

HL_REGISTER_OBJECT(AdjustToAspectRatio, engine::Component) {
    type.field<&AdjustToAspectRatio::_16x9Position>("_16x9Position");
    type.field<&AdjustToAspectRatio::_18x9Position>("_18x9Position");
    type.field<&AdjustToAspectRatio::mine>("mine");
    type.field<&AdjustToAspectRatio::placedAspect>("placedAspect");
    type.method<&AdjustToAspectRatio::RecalculatePosition>("RecalculatePosition");
}

float AdjustToAspectRatio::currentAspect() const {
    // The main camera's aspect wins; the screen's stands in when there is no main camera.
    engine::Camera* main = engine::Camera::main(world());
    return main ? main->aspect() : world().service<engine::Screen>().aspect();
}

void AdjustToAspectRatio::onUpdate() {
    if (currentAspect() != placedAspect) RecalculatePosition();
}

void AdjustToAspectRatio::RecalculatePosition() {
    const float aspect = currentAspect();
    // Recorded even when there is no target, so onUpdate does not retry every frame.
    placedAspect = aspect;
    engine::GameObject* target = mine.get();
    if (!target) return;
    // An aspect of 0.5625 gives 0 and the first position; 0.5 gives 0.0625 * 16 = 1 and the
    // second; 0.75 gives -3, beyond the first.
    const float e = (0.5625f - aspect) * 16.0f;
    target->transform().localPosition = _16x9Position + (_18x9Position - _16x9Position) * e;
}

}  // namespace game
