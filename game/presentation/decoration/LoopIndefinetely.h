#pragma once
// A repeating timer for authored hooks: invokes `Executing`, waits `interval` seconds (or one
// frame when it is negative), and again, for as long as it is active.
#include "engine/object/Component.h"
#include "engine/reflect/Event.h"
#include "engine/routine/Routine.h"

namespace game {

class LoopIndefinetely : public engine::Component {
    HL_OBJECT(LoopIndefinetely)
public:
    bool AutoStart = false;
    float interval = 1.0f;
    engine::Event Executing;

    // At most one loop runs: a new start ends the one before.
    void StartLoop();
    engine::Routine loop();

    void onStart() override;
};

}  // namespace game
