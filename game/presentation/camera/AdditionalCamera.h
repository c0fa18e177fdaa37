#pragma once
#include <vector>

#include "engine/object/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "game/presentation/camera/CameraPreset.h"

namespace game {

// A further camera that must match the main one; with presets of its own it follows those.
struct AdditionalCamera {
    HL_RECORD(AdditionalCamera)
    engine::Ref<engine::Camera> camera;
    std::vector<CameraPreset> CameraPresets;
};

}  // namespace game
