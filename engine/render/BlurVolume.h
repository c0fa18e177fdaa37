#pragma once
// Blurs the world behind interface overlays while it is enabled on an active object (switching
// its object off is how the blur is turned off). The interface canvas itself stays sharp.
#include "engine/object/Component.h"

namespace engine {

class BlurVolume : public Component {
    HL_OBJECT(BlurVolume)
public:
    float strength = 1.0f;  // blur radius in units of 1/100 of the screen height

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
