/*
 * Tracks blur requests in a list and, after each change, switches the blur volume off if the list
 * is empty and asks the camera controller for a refresh. It never switches the volume on.
 */
#include "game/presentation/camera/BlurManager.h"

#include "engine/object/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/presentation/camera/CameraController.h"

namespace game {


HL_REGISTER_OBJECT(BlurManager, engine::Component) {
    type.field<&BlurManager::BlurVolumeObject>("BlurVolumeObject");
}

void BlurManager::onCreate() {
    instance = this;
    RecalculateBlur();
}

void BlurManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void BlurManager::RequestBlurChange(uint64_t ID, bool newValue) {
    bool found = false;
    for (blurRequester& r : requesters)
        if (r.ID == ID) {
            r.value = newValue;
            found = true;
        }
    if (!found) requesters.emplace_back(ID, newValue);
    RecalculateBlur();
}

void BlurManager::RevertBlur(uint64_t ID) {
    for (size_t i = 0; i < requesters.size();) {
        // Erasing shifts the next entry into place i, so the index advances only past entries that
        // stay.
        if (requesters[i].ID == ID) {
            requesters.erase(requesters.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    RecalculateBlur();
}

void BlurManager::RecalculateBlur() {
    // Only emptiness counts: an entry whose value is false still keeps the volume from being
    // switched off.
    if (requesters.empty())
        if (engine::GameObject* blur = BlurVolumeObject.get()) blur->SetActive(false);
    if (CameraController* cameras = CameraController::instance) cameras->UpdateVolumes();
}

}  // namespace game
