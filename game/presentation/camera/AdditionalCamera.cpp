/*
 * Registers the camera reference and its own presets with the reflection system.
 */
#include "game/presentation/camera/AdditionalCamera.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(AdditionalCamera) {
    type.field<&AdditionalCamera::camera>("camera");
    type.field<&AdditionalCamera::CameraPresets>("CameraPresets");
}

}  // namespace game
