#pragma once
// The element registry's index by lattice cell: which elements stand near a board position, so
// that a beam walk's lookup touches the few elements of one cell instead of every element on
// the board. Answers are exactly those of walking the whole registry (see
// ObstacleContainer::checkIfObstacle): the same tolerance, the same priority and tie rules, the
// tie going to the element registered first.
//
// An element is filed under the half-unit cell nearest its `Position`. Elements are filed when
// they register and taken out when they leave; `refresh` files again every element whose
// position has moved to another cell (a mover writes `Position` directly), and the registry runs
// it before every lookup except inside a beam walk, which refreshes once when it begins (nothing
// moves while beams are cast; elements that register meanwhile are filed as they register).
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Vec2.h"

namespace game {

class AObstacle;

class ObstacleLattice {
public:
    void add(AObstacle& element);
    void remove(AObstacle& element);
    // Files again every element of `elements` whose cell has changed.
    void refresh(const std::vector<AObstacle*>& elements);

    // The deciding element at `pos`, enabled and not among `exceptions` (nor, with
    // `ignoreLasers`, a beam marker or steam): the highest priority, ties to the first registered.
    AObstacle* find(engine::Vec2 pos, bool ignoreLasers, std::span<AObstacle* const> exceptions) const;
    // Whether `a` decides over `b` where both stand: the higher priority, ties to the first
    // registered.
    static bool decidesOver(const AObstacle& a, const AObstacle& b);

    // Beam walks in progress: lookups trust the index instead of refreshing it.
    int walking = 0;

    // The cell key of a coordinate: the nearest half-unit step, clamped far out.
    static int32_t cellOf(float coordinate);

private:
    static uint64_t key(int32_t x, int32_t y) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
    }
    void file(AObstacle& element);
    void unfile(AObstacle& element);
    // A bit per group of cells that ever held an element: most steps of a beam walk cross empty
    // cells, and a clear bit answers those without a lookup. (Bits stay set when cells empty.)
    static size_t markOf(uint64_t cellKey) { return static_cast<size_t>((cellKey >> 32) * 61 + (cellKey & 0xffffffffu)) & (kMarks - 1); }
    bool mayHold(uint64_t cellKey) const { return (marks_[markOf(cellKey) / 64] >> (markOf(cellKey) % 64)) & 1u; }
    static constexpr size_t kMarks = 4096;

    std::unordered_map<uint64_t, std::vector<AObstacle*>> cells_;
    uint64_t marks_[kMarks / 64] = {};
    uint64_t nextOrder_ = 1;
};

}  // namespace game
