#pragma once
#include "engine/object/Ref.h"

namespace engine {
class TransitionPlayer;
}

namespace game {

// An object that shows a two-state change as a pair of transition players: one that enters the
// state and one that leaves it. Callers begin or retune the players in place.
class IHaveDoubleSideTransition {
public:
    virtual ~IHaveDoubleSideTransition() = default;
    virtual engine::Ref<engine::TransitionPlayer>& ForwardTransition() = 0;
    virtual engine::Ref<engine::TransitionPlayer>& BackwardTransition() = 0;
};

}  // namespace game
