/*
 * Remembers beam visits in a hash table keyed by half-unit lattice points. Each used bin holds the
 * index of its newest visit, and next_ links from there to the older ones, so a lookup hashes the
 * position, probes for the bin and walks the chain. Every add appends one entry to both visits_
 * and next_, which keeps their indices in step. Clearing keeps the memory for the next pass.
 */
#include "game/beams/VisitedCells.h"

#include <cmath>

#include "game/beams/LasersMath.h"

namespace game {
namespace {

constexpr float kSame = 0.1f;

// Rounds to the nearest half unit: 1.24 gives 2 and 1.26 gives 3. Using floor rather than a plain
// cast keeps the bins equally wide below zero, so -0.3 gives -1, not 0.
int64_t lattice(float v) { return static_cast<int64_t>(std::floor(v * 2.0f + 0.5f)); }
// The mask stops a negative y from spreading its sign bits over the half that holds x.
int64_t keyOf(int64_t x, int64_t y) { return (x << 32) ^ (y & 0xffffffff); }
uint32_t slotFor(int64_t key, size_t size) {
    uint64_t h = static_cast<uint64_t>(key) * 0x9e3779b97f4a7c15ull;
    // The mask works as a remainder only because the size is a power of two.
    return static_cast<uint32_t>((h >> 32) & (size - 1));
}

}  // namespace

VisitedCells::VisitedCells() {
    visits_.reserve(1024);
    next_.reserve(1024);
    bins_.resize(2048);
    used_.reserve(1024);
}

void VisitedCells::clear() {
    // Only the bins in use are reset, so the cost follows the visits and not the table size. The
    // old key may stay, as a negative first is tested before the key is looked at.
    for (uint32_t slot : used_) bins_[slot].first = -1;
    used_.clear();
    visits_.clear();
    next_.clear();
}

int32_t VisitedCells::firstIn(int64_t key) const {
    // The probe ends because add() keeps at least half of the bins empty.
    for (uint32_t slot = slotFor(key, bins_.size());; slot = (slot + 1) & static_cast<uint32_t>(bins_.size() - 1)) {
        const Bin& bin = bins_[slot];
        if (bin.first < 0) return -1;
        if (bin.key == key) return bin.first;
    }
}

void VisitedCells::grow() {
    std::vector<Bin> old = std::move(bins_);
    bins_.assign(old.size() * 2, Bin{});
    used_.clear();
    for (const Bin& bin : old) {
        if (bin.first < 0) continue;
        // A slot depends on the table size, so each used bin is placed anew and used_ is rebuilt.
        // The chains need no change, since they hold indices into visits_.
        uint32_t slot = slotFor(bin.key, bins_.size());
        while (bins_[slot].first >= 0) slot = (slot + 1) & static_cast<uint32_t>(bins_.size() - 1);
        bins_[slot] = bin;
        used_.push_back(slot);
    }
}

void VisitedCells::add(engine::Vec2 position, engine::Vec2 direction) {
    // With 2048 bins and 1024 of them used, the next add doubles the table first. This must happen
    // before the slot is worked out.
    if ((used_.size() + 1) * 2 > bins_.size()) grow();
    const int64_t key = keyOf(lattice(position.x), lattice(position.y));
    const int32_t index = static_cast<int32_t>(visits_.size());
    visits_.emplace_back(position, direction);
    for (uint32_t slot = slotFor(key, bins_.size());; slot = (slot + 1) & static_cast<uint32_t>(bins_.size() - 1)) {
        Bin& bin = bins_[slot];
        if (bin.first < 0) {
            bin.key = key;
            bin.first = index;
            next_.push_back(-1);
            used_.push_back(slot);
            return;
        }
        if (bin.key == key) {
            next_.push_back(bin.first);
            bin.first = index;
            return;
        }
    }
}

template <class Match>
bool VisitedCells::any(engine::Vec2 p, Match match) const {
    const int64_t x = lattice(p.x), y = lattice(p.y);
    // How far p lies from its bin's centre, in lattice steps: a neighbour is looked at only when
    // a visit within 0.1 of p could have been filed there.
    const float fx = p.x * 2.0f - static_cast<float>(x), fy = p.y * 2.0f - static_cast<float>(y);
    // A lattice step is half a unit, so 0.1 is 0.2 steps and the edge lies at 0.2999. For x = 1.2
    // the bin is 2 and fx is 0.4, so bin 3 is searched too: a visit at 1.29 is filed there.
    const float edge = 0.5f - kSame * 2.0f - 1e-4f;
    const int64_t x0 = fx < -edge ? x - 1 : x, x1 = fx > edge ? x + 1 : x;
    const int64_t y0 = fy < -edge ? y - 1 : y, y1 = fy > edge ? y + 1 : y;
    for (int64_t bx = x0; bx <= x1; ++bx)
        for (int64_t by = y0; by <= y1; ++by)
            for (int32_t k = firstIn(keyOf(bx, by)); k >= 0; k = next_[static_cast<size_t>(k)]) {
                const LaserPosition& visit = visits_[static_cast<size_t>(k)];
                // A bin is half a unit wide, so sharing one does not make two positions the same
                // cell; the exact distance decides.
                if (std::fabs(visit.Position.x - p.x) < kSame && std::fabs(visit.Position.y - p.y) < kSame && match(visit))
                    return true;
            }
    return false;
}

bool VisitedCells::contains(engine::Vec2 position) const {
    return any(position, [](const LaserPosition&) { return true; });
}

bool VisitedCells::contains(engine::Vec2 position, engine::Vec2 direction) const {
    return any(position, [direction](const LaserPosition& visit) { return LasersMath::areEqual(visit.Direction, direction); });
}

}  // namespace game
