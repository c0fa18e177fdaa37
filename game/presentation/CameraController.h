#pragma once
// Fits the cameras to the level's board size and the screen, then measures what is visible and
// has the obstacle registry wall in the board. Also coalesces refreshes of the effect volumes.
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/Camera.h"
#include "game/presentation/AdditionalCamera.h"
#include "game/presentation/CameraPreset.h"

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

    engine::Routine setPreset(dimensionPreset dm);
    void SetPreset(int dm);
    void UpdateVolumes();
    // Completed refreshes of the effect stacks (for tests).
    int volumeRefreshes() const { return refreshes; }

    void onCreate() override;
    void onDestroy() override;
    void onRoutinesDropped() override { scheduled = false; }

private:
    engine::Routine refreshVolumes();
    void measureBoard();
    int refreshes = 0;
};

}  // namespace game
