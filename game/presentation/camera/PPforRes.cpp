/*
 * Makes the record's two fields known to reflection under the names given here.
 */
#include "game/presentation/camera/PPforRes.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(PPforRes) {
    type.field<&PPforRes::Volume>("Volume");
    type.field<&PPforRes::maxResolution>("maxResolution");
}

}  // namespace game
