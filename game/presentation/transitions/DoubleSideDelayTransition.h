#pragma once
// A two-state visual change begun after a delay of game time (mission marks lighting up one
// after another). Each request waits on its own; nothing is cancelled by a later request.
#include "engine/anim/TransitionPlayer.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/colour/IHaveDoubleSideTransition.h"

namespace game {

class DoubleSideDelayTransition : public engine::Component, public IHaveDoubleSideTransition {
    HL_OBJECT(DoubleSideDelayTransition)
public:
    void StartForwardTransition(float delay);
    void StartReverseTransition(float delay);

    void beginForward() override { StartForwardTransition(0.0f); }
    void beginBackward() override { StartReverseTransition(0.0f); }
    engine::Ref<engine::TransitionPlayer>& ForwardTransition() override { return StartTransition; }
    engine::Ref<engine::TransitionPlayer>& BackwardTransition() override { return ReverseTransition; }

private:
    friend void hlDescribe_DoubleSideDelayTransition(engine::TypeBuilder<DoubleSideDelayTransition>&);
    engine::Routine beginAfter(float delay, bool forward);

    engine::Ref<engine::TransitionPlayer> StartTransition;
    engine::Ref<engine::TransitionPlayer> ReverseTransition;
};

}  // namespace game
