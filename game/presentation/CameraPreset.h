#pragma once
#include "engine/reflect/Reflect.h"
#include "game/presentation/dimensionPreset.h"

namespace game {

// The camera size for one board size, for a 9:16 portrait screen.
struct CameraPreset {
    HL_RECORD(CameraPreset)
    dimensionPreset PresetName = dimensionPreset::_6x11;
    float CameraOrthographicSize = 5.0f;
};

}  // namespace game
