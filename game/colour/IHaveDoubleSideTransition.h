#pragma once
#include "engine/object/Ref.h"

namespace engine {
class TransitionPlayer;
}

namespace game {

// An object that shows a two-state change as a pair of transition players: one that enters the
// state and one that leaves it. Callers begin the change either way, or retune the players in
// place. The colour picker's swatches show their state through it, and the transitions live in
// the presentation above the colours, so the interface sits here with its first user.
class IHaveDoubleSideTransition {
public:
    virtual ~IHaveDoubleSideTransition() = default;
    // Enters or leaves the state now (no delay).
    virtual void beginForward() = 0;
    virtual void beginBackward() = 0;
    virtual engine::Ref<engine::TransitionPlayer>& ForwardTransition() = 0;
    virtual engine::Ref<engine::TransitionPlayer>& BackwardTransition() = 0;
};

}  // namespace game
