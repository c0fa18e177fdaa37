#pragma once
#include "engine/core/Vec2.h"
#include "engine/reflect/Reflect.h"
#include "game/presentation/camera/dimensionPreset.h"

namespace game {

// The camera size for one board size, for a 9:16 portrait screen, and the board's own size.
struct CameraPreset {
    HL_RECORD(CameraPreset)
    dimensionPreset PresetName = dimensionPreset::_6x11;
    float CameraOrthographicSize = 5.0f;
    // Width and height in world units of the board centred on the origin; beams end at its edge.
    // Zero (the map) walls in the whole visible screen instead.
    engine::Vec2 BoardSize{0.0f, 0.0f};
};

}  // namespace game
