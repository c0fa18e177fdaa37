/*
 * Registers a sound's authored settings with reflection, together with the state that changes in
 * play: the cooling flag, the sources and the ring position.
 */
#include "game/presentation/audio/audioSet.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(audioSet) {
    type.field<&audioSet::clip>("clip");
    type.field<&audioSet::volume>("volume");
    type.field<&audioSet::maxAllowedSources>("maxAllowedSources");
    type.field<&audioSet::coolDown>("coolDown");
    type.field<&audioSet::Cooling>("Cooling");
    type.field<&audioSet::sources>("sources");
    type.field<&audioSet::currentSource>("currentSource");
}

}  // namespace game
