/*
 * Registers a preset's name, orthographic size and board size with reflection, for
 * CameraController to match and apply.
 */
#include "game/presentation/camera/CameraPreset.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(CameraPreset) {
    type.field<&CameraPreset::PresetName>("PresetName");
    type.field<&CameraPreset::CameraOrthographicSize>("CameraOrthographicSize");
    type.field<&CameraPreset::BoardSize>("BoardSize");
}

}  // namespace game
