#pragma once
// The local advertisement drawn on the interface: a screen canvas above everything, a dark
// panel that covers the screen (and takes every touch, so the board below cannot be played)
// and two labels, the title and the countdown.
#include "engine/services/AdPanelOverlay.h"
#include "engine/ui/Text.h"

namespace engine {

class UiAdOverlay final : public AdPanelOverlay {
public:
    void update(World& world, float secondsLeft) override;

protected:
    GameObject& build(World& world) override;

private:
    Ref<Text> title_;
    Ref<Text> countdown_;
};

}  // namespace engine
