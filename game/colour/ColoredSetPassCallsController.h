#pragma once
// A batching controller whose key ends in the colour its object shows, so that objects share a
// material only while they show the same colour. Re-keyed at every repaint.
#include "game/colour/ASetPassCallsController.h"
#include "game/colour/IUpdateableColor.h"

namespace game {

class ColoredSetPassCallsController : public ASetPassCallsController, public IUpdateableColor {
    HL_OBJECT(ColoredSetPassCallsController)
public:
    bool isDisabled() override { return disabled; }
    // The key without its trailing digits, followed by the current colour value.
    void UpdateColor() override;

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace game
