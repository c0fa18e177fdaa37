#pragma once
// A frame-rate readout: counts frames on unscaled time (so a paused game still shows its real
// rate) and writes "<n> FPS" into `label` every `interval` seconds. Switched on and off by
// activating its object; each time it comes on it starts counting afresh.
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/ui/Text.h"

namespace engine {

class FpsOverlay : public Component {
    HL_OBJECT(FpsOverlay)
public:
    Ref<Text> label;
    float interval = 0.5f;

    // The rate shown last, 0 before the first interval has passed.
    float framesPerSecond() const { return shown_; }

    void onEnable() override;
    void onUpdate() override;

private:
    float elapsed_ = 0.0f;
    int frames_ = 0;
    float shown_ = 0.0f;
};

}  // namespace engine
