/*
 * Registers an animation's name, frames, sound frames and markers for reflection, each under its
 * own member name.
 */
#include "game/presentation/animation/AnimationSet.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(AnimationSet) {
    type.field<&AnimationSet::animName>("animName");
    type.field<&AnimationSet::frames>("frames");
    type.field<&AnimationSet::playAudioAt>("playAudioAt");
    type.field<&AnimationSet::ImportantFrames>("ImportantFrames");
}

}  // namespace game
