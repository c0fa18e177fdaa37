/*
 * Registers a map beam's fields with reflection; MenuManager::drawLasers reads them to draw the
 * beam and its joint markers.
 */
#include "game/progression/MenuLaser.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(MenuLaser) {
    type.field<&MenuLaser::VizualizingLaser>("VizualizingLaser");
    type.field<&MenuLaser::LaserEndPoint>("LaserEndPoint");
    type.field<&MenuLaser::LaserStartPoint>("LaserStartPoint");
    type.field<&MenuLaser::Normalize>("Normalize");
    type.field<&MenuLaser::vizualizePoints>("vizualizePoints");
}

}  // namespace game
