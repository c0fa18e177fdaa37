#pragma once
// One colour of a colour picker, with the swatch made to show it.
#include <cstdint>

#include "engine/object/Ref.h"
#include "engine/reflect/Reflect.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/IHaveDoubleSideTransition.h"

namespace game {

struct ColorVizualizationStruct {
    HL_RECORD(ColorVizualizationStruct)
    int16_t color = 6;
    engine::Ref<IHaveDoubleSideTransition> VizualizationTransitions;
    engine::Ref<AColorableObject> VizualizationColorManager;
};

}  // namespace game
