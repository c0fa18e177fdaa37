/*
 * Files elements under half-unit board cells and answers which one decides at a point. Adding and
 * refreshing both go through unfile and then file, which keep an element's stored cell, filed flag
 * and place in the cell map in step. A lookup visits the few cells around its point, passes over
 * those whose mark bit is clear, and tests the position of each enabled element in the rest.
 */
#include "game/beams/ObstacleLattice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "game/beams/AObstacle.h"
#include "game/beams/LaserKnee.h"
#include "game/beams/LasersMath.h"

namespace game {

namespace {

// Wider than the lookup's tolerance (0.1 per axis), so an element that matches is always in one
// of the cells searched, whatever the rounding of the bounds.
constexpr float kSearchReach = 0.125f;
// Well inside the int32_t range, so the cast in cellOf is defined and the loops in find cannot
// overflow.
constexpr float kCellLimit = 1.0e9f;

// The float's bits (std::bit_cast, which the web build's library lacks).
uint32_t floatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Compared as bits, a NaN equals itself; compared as floats it would look moved at every refresh.
uint64_t positionBits(engine::Vec2 p) {
    return (static_cast<uint64_t>(floatBits(p.x)) << 32) | floatBits(p.y);
}

}  // namespace

// Cells are centred on multiples of 0.5: 1.3 gives floor(3.1) = 3, the cell from 1.25 up to 1.75.
int32_t ObstacleLattice::cellOf(float coordinate) {
    const float step = std::floor(coordinate * 2.0f + 0.5f);
    return static_cast<int32_t>(std::clamp(step, -kCellLimit, kCellLimit));
}

void ObstacleLattice::file(AObstacle& element) {
    const engine::Vec2 p = element.Position;
    // Recorded even when filing stops below, so refresh leaves the element alone until its
    // position changes.
    element.latticePosition_ = positionBits(p);
    // A position that is not a number matches no lookup, so it is filed nowhere.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    element.latticeCell_ = key(cellOf(p.x), cellOf(p.y));
    element.latticeFiled_ = true;
    cells_[element.latticeCell_].push_back(&element);
    const size_t mark = markOf(element.latticeCell_);
    marks_[mark / 64] |= uint64_t{1} << (mark % 64);
}

void ObstacleLattice::unfile(AObstacle& element) {
    if (!element.latticeFiled_) return;
    element.latticeFiled_ = false;
    // The stored key is used because Position may have changed since filing.
    auto it = cells_.find(element.latticeCell_);
    if (it == cells_.end()) return;
    std::vector<AObstacle*>& cell = it->second;
    auto at = std::find(cell.begin(), cell.end(), &element);
    // The last pointer fills the gap, so order within a cell changes; ties are settled by
    // latticeOrder_ instead.
    if (at != cell.end()) {
        *at = cell.back();
        cell.pop_back();
    }
}

void ObstacleLattice::add(AObstacle& element) {
    // Zero means unregistered: adding again keeps the number, while remove clears it, so a
    // returning element loses its old place in ties.
    if (element.latticeOrder_ == 0) element.latticeOrder_ = nextOrder_++;
    unfile(element);
    file(element);
}

void ObstacleLattice::remove(AObstacle& element) {
    unfile(element);
    element.latticeOrder_ = 0;
}

void ObstacleLattice::refresh(const std::vector<AObstacle*>& elements) {
    for (AObstacle* element : elements) {
        if (element->latticePosition_ == positionBits(element->Position)) continue;
        unfile(*element);
        file(*element);
    }
}

bool ObstacleLattice::decidesOver(const AObstacle& a, const AObstacle& b) {
    return a.priority > b.priority || (a.priority == b.priority && a.latticeOrder_ < b.latticeOrder_);
}

AObstacle* ObstacleLattice::find(engine::Vec2 pos, bool ignoreLasers, std::span<AObstacle* const> exceptions) const {
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) return nullptr;
    // The window is 0.25 wide and cells are 0.5, so at most two per axis are visited: x = 1.2
    // spans 1.075 to 1.325, cells 2 and 3.
    const int32_t x0 = cellOf(pos.x - kSearchReach), x1 = cellOf(pos.x + kSearchReach);
    const int32_t y0 = cellOf(pos.y - kSearchReach), y1 = cellOf(pos.y + kSearchReach);
    AObstacle* result = nullptr;
    for (int32_t x = x0; x <= x1; ++x)
        for (int32_t y = y0; y <= y1; ++y) {
            const uint64_t cell = key(x, y);
            if (!mayHold(cell)) continue;
            auto it = cells_.find(cell);
            if (it == cells_.end()) continue;
            for (AObstacle* e : it->second) {
                // Every kind's own answer: a deactivated mirror or prism is off the board.
                if (e->isDisabled()) continue;
                if (!LasersMath::areEqual(e->Position, pos)) continue;
                if (!exceptions.empty() && std::find(exceptions.begin(), exceptions.end(), e) != exceptions.end()) continue;
                if (ignoreLasers && (e->type().isA(LaserKnee::staticType()) || e->isSteamElement())) continue;
                if (!result || decidesOver(*e, *result)) result = e;
            }
        }
    return result;
}

}  // namespace game
