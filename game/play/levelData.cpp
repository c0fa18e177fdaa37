/*
 * Registers a level's index, dimensions, win conditions, start hook and colour overrides with the
 * reflection system, each under its member name.
 */
#include "game/play/levelData.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(levelData) {
    type.field<&levelData::levelIndex>("levelIndex");
    type.field<&levelData::levelDimensions>("levelDimensions");
    type.field<&levelData::winConditions>("winConditions");
    type.field<&levelData::OnThisLevel>("OnThisLevel");
    type.field<&levelData::overrides>("overrides");
}

}  // namespace game
