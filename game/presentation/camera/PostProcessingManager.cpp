/*
 * Keeps at most one effect variant active, chosen by the screen's shorter side scaled for the
 * quality level, and separately switches one main effects object. Each of the three switching
 * methods ends by telling the camera controller, if there is one, to update its volumes, so that
 * call must stay after the objects have changed.
 */
#include "game/presentation/camera/PostProcessingManager.h"

#include <algorithm>
#include <cmath>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Screen.h"
#include "game/presentation/camera/CameraController.h"

namespace game {


HL_REGISTER_OBJECT(PostProcessingManager, engine::Component) {
    type.field<&PostProcessingManager::PPobject>("PPobject");
    type.field<&PostProcessingManager::VolumeVariants>("VolumeVariants");
    type.method<&PostProcessingManager::ReconsiderResolution>("ReconsiderResolution");
    type.method<&PostProcessingManager::ActivatePP>("ActivatePP");
    type.method<&PostProcessingManager::DeActivatePP>("DeActivatePP");
}

void PostProcessingManager::onCreate() { instance = this; }

// A manager created later may already have taken the instance, so only its current holder clears
// it.
void PostProcessingManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void PostProcessingManager::ReconsiderResolution(int currentQuality) {
    const engine::Screen& screen = world().service<engine::Screen>();
    int s = std::min(screen.width, screen.height);
    // On a 1080 by 1920 screen, level 0 gives 756 and level 1 gives 864; other levels keep 1080.
    if (currentQuality == 0) s = static_cast<int>(std::nearbyint(static_cast<float>(s) * 0.7f));
    else if (currentQuality == 1) s = static_cast<int>(std::nearbyint(static_cast<float>(s) * 0.8f));
    for (const PPforRes& variant : VolumeVariants)
        if (engine::GameObject* volume = variant.Volume.get()) volume->SetActive(false);
    // The first limit that reaches the size wins, so the list must run from smallest to largest.
    // With limits 720 and 1080, a size of 756 takes the second; above 1080 every variant stays
    // off.
    for (const PPforRes& variant : VolumeVariants)
        if (variant.maxResolution >= s) {
            if (engine::GameObject* volume = variant.Volume.get()) volume->SetActive(true);
            break;
        }
    if (CameraController* cameras = CameraController::instance) cameras->UpdateVolumes();
}

void PostProcessingManager::ActivatePP() {
    if (engine::GameObject* pp = PPobject.get()) pp->SetActive(true);
    if (CameraController* cameras = CameraController::instance) cameras->UpdateVolumes();
}

void PostProcessingManager::DeActivatePP() {
    if (engine::GameObject* pp = PPobject.get()) pp->SetActive(false);
    if (CameraController* cameras = CameraController::instance) cameras->UpdateVolumes();
}

}  // namespace game
