#pragma once
// The cells the beams of one pass have visited, with the direction of each visit, for the beam
// walks' "has a beam been here (going this way)?" at every step. Two positions are the same cell
// when they differ by less than 0.1 on each axis; visits are filed by the nearest point of the
// half-unit lattice, so a question looks at one bin, or at the neighbouring bins only when it
// lies within 0.1 of their edge (off-lattice starts: a beam leaving a black hole's curve).
#include <cstdint>
#include <vector>

#include "engine/core/Vec2.h"
#include "game/beams/LaserPosition.h"

namespace game {

class VisitedCells {
public:
    VisitedCells();

    void clear();
    void add(engine::Vec2 position, engine::Vec2 direction);
    // A visit within 0.1 of `position` on each axis; with a direction, one going that way.
    bool contains(engine::Vec2 position) const;
    bool contains(engine::Vec2 position, engine::Vec2 direction) const;
    size_t size() const { return visits_.size(); }

private:
    struct Bin {
        int64_t key = 0;
        int32_t first = -1;  // into visits_; -1: an empty bin
    };
    template <class Match>
    bool any(engine::Vec2 position, Match match) const;
    int32_t firstIn(int64_t key) const;
    void grow();

    std::vector<LaserPosition> visits_;
    std::vector<int32_t> next_;  // the next visit in the same bin, parallel to visits_
    std::vector<Bin> bins_;      // open addressing; size a power of two
    std::vector<uint32_t> used_;
};

}  // namespace game
