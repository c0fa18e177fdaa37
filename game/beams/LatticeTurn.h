#pragma once
// Turning offsets on the half-unit lattice by the eighths of a turn between two facings, the
// way a turned element carries the cells that keep their offset from it (a black hole's points,
// a platform's cells). A quarter turn maps the lattice onto itself exactly; an odd eighth keeps
// an offset along one of the eight beam directions on that direction's neighbour, at the same
// number of steps, so (1,0) goes to (1,1) and (2,2) to (0,2).
#include "engine/core/Vec2.h"

namespace game {

class LatticeTurn {
public:
    // Eighths of a turn (0..7, anticlockwise) from facing `from` to facing `to`; 0 when either
    // is not a direction.
    static int eighths(engine::Vec2 from, engine::Vec2 to);
    static engine::Vec2 turn(engine::Vec2 offset, int eighths);
};

}  // namespace game
