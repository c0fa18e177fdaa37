#pragma once
// A decorative beam on the level-select map, drawn between two fixed points along a curve, with
// an optional joint marker on each end.
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Reflect.h"
#include "game/beams/Laser.h"
#include "game/beams/LasersMath.h"

namespace game {

struct MenuLaser {
    HL_RECORD(MenuLaser)
    engine::Ref<Laser> VizualizingLaser;
    engine::Ref<engine::GameObject> LaserEndPoint;
    engine::Ref<engine::GameObject> LaserStartPoint;
    NormalizationFunc Normalize = NormalizationFunc::Linear;
    bool vizualizePoints = false;
};

}  // namespace game
