#pragma once
// Screen effects for the cameras while the volume is enabled on an active object: bloom makes
// bright things (beams, emission) bleed light. Bloom is drawn only at quality levels 1 and 2.
#include "engine/object/Component.h"

namespace engine {

class PostProcessVolume : public Component {
    HL_OBJECT(PostProcessVolume)
public:
    float weight = 1.0f;            // 0..1: how much of the effect is applied
    int priority = 0;               // the highest-priority enabled volume decides
    float bloomIntensity = 1.0f;
    float bloomThreshold = 0.8f;    // brightness above which colours bloom
    float vignette = 0.0f;          // 0..1 darkening of the screen's edges

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
