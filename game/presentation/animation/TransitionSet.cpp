/*
 * Registers a transition's name, player, duration and running guard with the reflection system, so
 * the guard is a reflected field too.
 */
#include "game/presentation/animation/TransitionSet.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(TransitionSet) {
    type.field<&TransitionSet::index>("index");
    type.field<&TransitionSet::transitions>("transitions");
    type.field<&TransitionSet::duration>("duration");
    type.field<&TransitionSet::isPlaying>("isPlaying");
}

}  // namespace game
