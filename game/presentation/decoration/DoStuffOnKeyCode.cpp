/*
 * Registers the key name and its hook with reflection under the names given here.
 */
#include "game/presentation/decoration/DoStuffOnKeyCode.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(DoStuffOnKeyCode) {
    type.field<&DoStuffOnKeyCode::keyCode>("keyCode");
    type.field<&DoStuffOnKeyCode::Stuff>("Stuff");
}

}  // namespace game
