#pragma once
// A level must read at a glance: nothing the board draws for a piece covers another piece, and
// everything lies on the board panel. What a piece draws (its footprint), in board units:
//
//   its body          a cell round every element it is made of (a platform's cells, a black
//                     hole's ring of bending cells, a steam machine's cloud), and a blob's cell;
//   a turning dial    the ring or arc round an element that turns (a four-way mirror's dial),
//                     as large as the dial's own picture;
//   a turning set     the cells a turning element with cells of its own (a turnstile) sweeps
//                     through at each of its facings;
//   a rail            the track from its first stop to its last and the marks at both ends;
//   a free-move frame the outline round the cells a free-moving element may go to (a piece on
//                     one of those cells is in the way of the move, which a level may want).
//
// The panel is the level's "board" sprite; a scene without one is measured against the board
// of its size preset (4 x 7, 5 x 9 or 6 x 11 cells). Only scenes that host a level are checked.
// Findings are reported under the field "layout" so that `validate` can hold them apart from
// the rules a level must keep to be played at all.
namespace engine {
class World;
class ContentReport;
}  // namespace engine

namespace game {

class LevelLayout {
public:
    static constexpr const char* kField = "layout";
    static void check(engine::World& world, engine::ContentReport& report);
};

}  // namespace game
