#pragma once
// Keeps the list of overlays that want the board blurred; the blur is switched off once none
// is left. Overlays switch the blur volume on themselves when they open.
#include <cstdint>
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/presentation/camera/blurRequester.h"

namespace game {

class BlurManager : public engine::Component {
    HL_OBJECT(BlurManager)
public:
    static inline engine::PerWorld<BlurManager*> instance;

    engine::Ref<engine::GameObject> BlurVolumeObject;
    std::vector<blurRequester> requesters;

    void RequestBlurChange(uint64_t ID, bool newValue);
    void RevertBlur(uint64_t ID);
    void RecalculateBlur();

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace game
