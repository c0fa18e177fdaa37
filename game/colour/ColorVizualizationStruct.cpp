/*
 * Registers the record's colour number and its two references with the reflection system, so that
 * they can be reached by name.
 */
#include "game/colour/ColorVizualizationStruct.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(ColorVizualizationStruct) {
    type.field<&ColorVizualizationStruct::color>("color");
    type.field<&ColorVizualizationStruct::VizualizationTransitions>("VizualizationTransitions");
    type.field<&ColorVizualizationStruct::VizualizationColorManager>("VizualizationColorManager");
}

}  // namespace game
