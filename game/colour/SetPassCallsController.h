#pragma once
// A batching controller whose key is authored or set by the mover that made the piece (one group
// per rail, frame or rotation set); the key does not follow the colour.
#include "game/colour/ASetPassCallsController.h"

namespace game {

class SetPassCallsController : public ASetPassCallsController {
    HL_OBJECT(SetPassCallsController)
public:
    void onCreate() override { joinOptimizer(); }
};

}  // namespace game
