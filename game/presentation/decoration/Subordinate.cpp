/*
 * Registers the sprite renderer and the aliases with reflection under the names given here.
 */
#include "game/presentation/decoration/Subordinate.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(Subordinate, engine::Component) {
    type.field<&Subordinate::spRenderer>("spRenderer");
    type.field<&Subordinate::aliases>("aliases");
}

}  // namespace game
