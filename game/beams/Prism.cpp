/*
 * Records which faces light has entered and sends beams out of the others. `Recalculate` clears
 * the records and picks the three faces for the current rotation; `Hit` then fills `usedVec` and
 * marks in `outputtedLasers` the passes that have already sent their beams. Faces are outward
 * directions, so a beam's direction is negated before it is compared with them.
 */
#include "game/beams/Prism.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"
#include "game/beams/LasersManager.h"
#include "game/beams/LasersMath.h"
#include "game/colour/AColorableObject.h"

namespace game {

using engine::Vec2;

HL_REGISTER_OBJECT(Prism, AObstacle) {
    type.field<&Prism::IncomingLasersCount>("IncomingLasersCount");
    type.field<&Prism::Radius>("Radius");
    type.implements("IRecalculatable");
}

void Prism::onCreate() {
    Initialize();
    registerRecalculatable();
    usedVec.reserve(3);
    outputtedLasers.reserve(16);
    std::vector<Prism*>& prisms = LasersManager::Prisms;
    if (std::find(prisms.begin(), prisms.end(), this) == prisms.end()) prisms.push_back(this);
}

void Prism::onDestroy() {
    Destroy();
    unregisterRecalculatable();
    std::vector<Prism*>& prisms = LasersManager::Prisms;
    prisms.erase(std::remove(prisms.begin(), prisms.end(), this), prisms.end());
}

bool Prism::isFace(Vec2 v) const {
    for (Vec2 face : WorkingVectors)
        if (LasersMath::sameVector(face, v)) return true;
    return false;
}

bool Prism::isUsed(Vec2 v) const {
    for (Vec2 used : usedVec)
        if (LasersMath::sameVector(used, v)) return true;
    return false;
}

// Facing (0, 1), the faces are (0, 1), (-1, -1) and (1, -1). A beam going (0, -1) gives e = (0,
// 1): its first hit only records that face, and a later hit sends out (-1, -1) and (1, -1).
HitDirections Prism::Hit(Vec2 d, int32_t pass) {
    const Vec2 e = -d;
    if (isUsed(e)) {
        const size_t index = pass < 0 ? 0 : static_cast<size_t>(pass);
        if (outputtedLasers.size() <= index) outputtedLasers.resize(index + 1, false);
        // One output per pass, however many recorded beams arrive in it.
        if (outputtedLasers[index]) return {};
        HitDirections out;
        for (Vec2 face : WorkingVectors)
            if (!isUsed(face)) out.push_back(face);
        outputtedLasers[index] = true;
        return out;
    }
    // A beam that misses the faces gets the single zero direction, as at a wall, and is not
    // recorded.
    if (!isFace(e)) return {Vec2{}};
    ++IncomingLasersCount;
    usedVec.push_back(e);
    return {};
}

Vec2 Prism::GetHitPosition(Vec2 d) {
    if (isFace(-d)) return Position;
    return Position - d.normalized() * Radius;
}

// A rotation outside the eight listed leaves the previous faces in place.
void Prism::updateFaces() {
    struct Row {
        Vec2 facing, f0, f1, f2;
    };
    static constexpr Row kFaces[] = {
        {{0, -1}, {0, -1}, {1, 1}, {-1, 1}},   {{1, -1}, {1, -1}, {-1, -1}, {0, 1}},
        {{1, 0}, {1, 0}, {-1, -1}, {-1, 1}},   {{1, 1}, {1, 1}, {-1, 0}, {1, -1}},
        {{0, 1}, {0, 1}, {-1, -1}, {1, -1}},   {{-1, 1}, {-1, 1}, {1, 1}, {0, -1}},
        {{-1, 0}, {-1, 0}, {1, 1}, {1, -1}},   {{-1, -1}, {-1, -1}, {1, 0}, {-1, 1}},
    };
    for (const Row& row : kFaces)
        if (LasersMath::sameVector(Rotation, row.facing)) {
            WorkingVectors = {row.f0, row.f1, row.f2};
            return;
        }
}

void Prism::Recalculate() {
    Reset();
    IncomingLasersCount = 0;
    usedVec.clear();
    outputtedLasers.clear();
    // Must come before the colour step, which negates the new faces to get the directions of
    // entering beams.
    updateFaces();
    if (AColorableObject* colour = ColorController.get())
        colour->AcceptingVector = {-WorkingVectors[0], -WorkingVectors[1], -WorkingVectors[2]};
}

}  // namespace game
