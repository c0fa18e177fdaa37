/*
 * Registers the label's text, font size, alignment and wrapping so reflection can reach them.
 */
#include "engine/ui/Text.h"

#include "engine/reflect/TypeBuilder.h"

namespace engine {

HL_REGISTER_OBJECT(Text, UiGraphic) {
    type.field<&Text::text>("text");
    type.field<&Text::fontSize>("fontSize");
    type.field<&Text::alignment>("alignment");
    type.field<&Text::wrap>("wrap");
}

}  // namespace engine
