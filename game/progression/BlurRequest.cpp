#include "game/progression/BlurRequest.h"

#include <cstdint>

#include "engine/object/Component.h"

#if __has_include("game/presentation/BlurManager.h")
#include "game/presentation/BlurManager.h"
#define HALFLIGHT_HAS_BLUR_MANAGER 1
#endif

namespace game {

void BlurRequest::request(const engine::Component& requester, bool blurred) {
#ifdef HALFLIGHT_HAS_BLUR_MANAGER
    if (BlurManager::instance) BlurManager::instance->RequestBlurChange(requester.instanceId(), blurred);
#else
    (void)requester;
    (void)blurred;
#endif
}

void BlurRequest::revert(const engine::Component& requester) {
#ifdef HALFLIGHT_HAS_BLUR_MANAGER
    if (BlurManager::instance) BlurManager::instance->RevertBlur(requester.instanceId());
#else
    (void)requester;
#endif
}

}  // namespace game
