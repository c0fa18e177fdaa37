/*
 * Offers the same two transitions as plain methods and through IHaveDoubleSideTransition, whose
 * begin overrides forward to those methods. No state is kept about which side is showing, so a
 * repeated request calls begin again.
 */
#pragma once
// A two-state visual change begun at once: a switch indicator, a lit swatch, a panel.
#include "engine/anim/TransitionPlayer.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/colour/IHaveDoubleSideTransition.h"

namespace game {

class DoubleSideClickTransition : public engine::Component, public IHaveDoubleSideTransition {
    HL_OBJECT(DoubleSideClickTransition)
public:
    void StartForwardTransition();
    void StartReverseTransition();

    void beginForward() override { StartForwardTransition(); }
    void beginBackward() override { StartReverseTransition(); }
    // Returns the stored reference itself, so a caller that assigns to it changes which player
    // later calls begin.
    engine::Ref<engine::TransitionPlayer>& ForwardTransition() override { return StartTransition; }
    engine::Ref<engine::TransitionPlayer>& BackwardTransition() override { return ReverseTransition; }

private:
    // The registration names the private fields below, so it needs friend access.
    friend void hlDescribe_DoubleSideClickTransition(engine::TypeBuilder<DoubleSideClickTransition>&);
    engine::Ref<engine::TransitionPlayer> StartTransition;
    engine::Ref<engine::TransitionPlayer> ReverseTransition;
};

}  // namespace game
