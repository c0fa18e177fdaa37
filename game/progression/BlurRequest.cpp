/*
 * Forwards blur requests to the current blur manager and drops them while there is none.
 */
#include "game/progression/BlurRequest.h"

#include <cstdint>

#include "engine/object/Component.h"
#include "game/presentation/camera/BlurManager.h"

namespace game {

void BlurRequest::request(const engine::Component& requester, bool blurred) {
    if (BlurManager::instance) BlurManager::instance->RequestBlurChange(requester.instanceId(), blurred);
}

// Pass the component that made the request: its instance id is the key.
void BlurRequest::revert(const engine::Component& requester) {
    if (BlurManager::instance) BlurManager::instance->RevertBlur(requester.instanceId());
}

}  // namespace game
