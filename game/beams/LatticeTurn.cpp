/*
 * Measures the turn between two facings in eighths and applies such a turn to an offset. Quarter
 * turns come first, by swapping coordinates, so at most one eighth is left, and that is where
 * rounding can come in.
 */
#include "game/beams/LatticeTurn.h"

#include <algorithm>
#include <cmath>

#include "game/beams/LasersMath.h"

namespace game {

using engine::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;

// The sign of a lattice coordinate, 0 for about 0.
float sign(float f) { return LasersMath::areEqual(f, 0.0f) ? 0.0f : (f > 0.0f ? 1.0f : -1.0f); }

float onLattice(float f) { return LasersMath::areEqual(f, 0.0f) ? 0.0f : LasersMath::RoundPosition(f); }

}  // namespace

int LatticeTurn::eighths(Vec2 from, Vec2 to) {
    if (LasersMath::isZero(from) || LasersMath::isZero(to)) return 0;
    const float angle = std::atan2(to.y, to.x) - std::atan2(from.y, from.x);
    // Rounds to the nearest eighth; the next line folds negatives, so (1,0) to (0,-1) gives -2 and
    // then 6.
    const int steps = static_cast<int>(std::lround(angle / (kPi / 4.0f)));
    return ((steps % 8) + 8) % 8;
}

Vec2 LatticeTurn::turn(Vec2 v, int k) {
    k = ((k % 8) + 8) % 8;
    for (; k >= 2; k -= 2) v = {-v.y, v.x};
    if (k == 0) return v;
    const float ax = std::fabs(v.x), ay = std::fabs(v.y);
    const bool alongDirection = LasersMath::areEqual(ax, 0.0f) || LasersMath::areEqual(ay, 0.0f) || LasersMath::areEqual(ax, ay);
    if (alongDirection) {
        // The larger coordinate is the step count, so (1.5,0) turns to (1.5,1.5).
        const float steps = std::max(ax, ay);
        const Vec2 d{sign(v.x), sign(v.y)};
        return Vec2{sign(d.x - d.y), sign(d.x + d.y)} * steps;
    }
    // Other offsets are rotated and snapped: (2,1) becomes (0.71,2.12), then (0.5,2).
    const float c = std::cos(kPi / 4.0f), s = std::sin(kPi / 4.0f);
    return {onLattice(v.x * c - v.y * s), onLattice(v.x * s + v.y * c)};
}

}  // namespace game
