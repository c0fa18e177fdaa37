/*
 * Registers the tier list, the four switching lists and the hook with reflection, so that authored
 * content can fill them in by these names.
 */
#include "game/presentation/tiers/GraphicTierOverride.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(GraphicTierOverride) {
    type.field<&GraphicTierOverride::QualityTier>("QualityTier");
    type.field<&GraphicTierOverride::ToOn>("ToOn");
    type.field<&GraphicTierOverride::ToOff>("ToOff");
    type.field<&GraphicTierOverride::ScriptsOn>("ScriptsOn");
    type.field<&GraphicTierOverride::ScriptsOff>("ScriptsOff");
    type.field<&GraphicTierOverride::Events>("Events");
}

}  // namespace game
