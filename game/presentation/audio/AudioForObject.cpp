/*
 * Registers a sound's name and its settings with the reflection system.
 */
#include "game/presentation/audio/AudioForObject.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(AudioForObject) {
    type.field<&AudioForObject::index>("index");
    type.field<&AudioForObject::audio>("audio");
}

}  // namespace game
