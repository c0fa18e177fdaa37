#pragma once
// Fits the cameras to the level's board size and the screen, then measures what is visible and
// has the obstacle registry wall in the board. When the screen changes size (a resized window, a
// turned tablet) it fits the preset in force again, so the board stays whole and its border
// follows what is seen. Also coalesces refreshes of the effect volumes.
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/Camera.h"
#include "game/presentation/camera/AdditionalCamera.h"
#include "game/presentation/camera/CameraPreset.h"

namespace game {

class CameraController : public engine::Component {
    HL_OBJECT(CameraController)
public:
    static inline engine::PerWorld<CameraController*> instance;
    // 9:16, the aspect the presets are authored for.
    static constexpr float kReferenceAspect = 0.5625f;

    engine::Ref<engine::Camera> camera;
    std::vector<AdditionalCamera> additionalCameras;
    std::vector<CameraPreset> CameraPresets;
    bool scheduled = false;
    // Run time: the preset in force (once one matched) and the screen it was fitted to.
    bool presetApplied = false;
    dimensionPreset currentPreset = dimensionPreset::_6x11;
    int32_t fittedWidth = 0;
    int32_t fittedHeight = 0;

    engine::Routine setPreset(dimensionPreset dm);
    void SetPreset(int dm);
    void UpdateVolumes();
    // Completed refreshes of the effect stacks (for tests).
    int volumeRefreshes() const { return refreshes; }

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;
    void onRoutinesDropped() override { scheduled = false; }

private:
    engine::Routine refreshVolumes();
    void fitCameras(const CameraPreset& preset, dimensionPreset dm);
    void measureBoard(engine::Vec2 boardSize);
    int refreshes = 0;
    engine::RoutineId refit_{};
};

}  // namespace game
