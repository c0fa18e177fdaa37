/*
 * Registers the fields of one level's hint by name; hintsObject writes levelIndex and
 * TipsControllers under the same names.
 */
#include "game/play/hints/PelnorLevelTips.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(PelnorLevelTips) {
    type.field<&PelnorLevelTips::levelIndex>("levelIndex");
    type.field<&PelnorLevelTips::TipsControllers>("TipsControllers");
    type.field<&PelnorLevelTips::SuperPositionTipController>("SuperPositionTipController");
}

}  // namespace game
