#include "game/beams/LasersManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/beams/AObstacle.h"
#include "game/beams/ColourWalk.h"
#include "game/beams/Laser.h"
#include "game/beams/LaserCaster.h"
#include "game/beams/LasersMath.h"
#include "game/beams/ModifiableObjectsContainer.h"
#include "game/beams/ObstacleContainer.h"
#include "game/beams/ObstacleLattice.h"
#include "game/beams/PoolingManager.h"
#include "game/beams/Prism.h"
#include "game/beams/SteamObstacle.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/ColoredObjectsContainer.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

const std::string LasersManager::kLaserKey = "Laser";
const std::string LasersManager::kLaserKneeKey = "LaserKnee";
const std::string LasersManager::kTangibleLaserKneeKey = "TangibleLaserKnee";

HL_REGISTER_OBJECT(LasersManager, engine::Component) {
    type.field<&LasersManager::LaserKnee>("LaserKnee");
    type.field<&LasersManager::TangibleLaserKnee>("TangibleLaserKnee");
    type.field<&LasersManager::LaserPrefab>("LaserPrefab");
    type.implements("IRecalculatable");
    type.implements("IMonitorDisabling");
}

void LasersManager::onCreate() {
    instance = this;
    ModifiableObjectsContainer::add(*this);
    linkingStack.resize(kMaxChainLength + 2);
    for (auto& points : linkingStack) points.reserve(64);
    lasers.reserve(kLaserPoolSize * 2);
    InstantiatedObjects.reserve(kKneePoolSize * 4);
    PoolingManager* pool = PoolingManager::instance;
    if (!pool) {
        engine::Log::error("LasersManager: no PoolingManager in the scene; beams cannot be drawn");
        return;
    }
    if (LaserPrefab) pool->AddPrefabToPooling(*LaserPrefab, kLaserKey, kLaserPoolSize);
    else engine::Log::error("LasersManager: LaserPrefab is not set; beams cannot be drawn");
    if (LaserKnee) pool->AddPrefabToPooling(*LaserKnee, kLaserKneeKey, kKneePoolSize);
    if (TangibleLaserKnee) pool->AddPrefabToPooling(*TangibleLaserKnee, kTangibleLaserKneeKey, kKneePoolSize);
    laserPool = pool->poolNumber(kLaserKey);
    kneePool = pool->poolNumber(kLaserKneeKey);
    tangibleKneePool = pool->poolNumber(kTangibleLaserKneeKey);
}

void LasersManager::onDestroy() {
    ModifiableObjectsContainer::remove(*this);
    // Another manager may have become the instance since, and must not be cleared by this one.
    if (instance == this) instance = nullptr;
}

bool LasersManager::checkIfLaser(Vec2 pos) const { return laserPositions.contains(pos); }

bool LasersManager::checkIfLaser(Vec2 pos, Vec2 RequiredDirection) const {
    return laserPositions.contains(pos, RequiredDirection);
}

// During the final pass the list still holds the last rehearsal's crossing markers, so those also
// keep a second marker from being placed on the same spot.
bool LasersManager::checkIfInstantiated(Vec2 pos) const {
    for (const engine::GameObject* o : InstantiatedObjects) {
        const Vec3 p = o->transform().position();
        if (std::fabs(p.x - pos.x) < 0.1f && std::fabs(p.y - pos.y) < 0.1f) return true;
    }
    return false;
}

Laser* LasersManager::takeSegment() {
    PoolingManager* pool = PoolingManager::instance;
    if (!pool) return nullptr;
    engine::GameObject* object = pool->Inst(laserPool, Vec3{});
    return object ? object->GetComponent<Laser>() : nullptr;
}

// Step 400 and a chain of 64 still pass; step 401 or a chain of 65 stops the beam. After the first
// warning, further stops in the same recalculation are silent.
bool LasersManager::withinGuards(int steps) {
    if (steps <= kMaxWalkSteps && chainLength <= kMaxChainLength) return true;
    if (!guardLogged)
        engine::Log::warning(steps > kMaxWalkSteps
                                 ? "LasersManager: a beam met no element in " + std::to_string(kMaxWalkSteps) +
                                       " cells and was stopped (is the board border missing?)"
                                 : "LasersManager: a beam passed " + std::to_string(kMaxChainLength) +
                                       " elements in a row and was stopped (a closed ring of elements?)");
    guardLogged = true;
    return false;
}

void LasersManager::castLaser(Vec2 originPosition, Vec2 direction, int curDepth) {
    ObstacleContainer* container = ObstacleContainer::instance;
    PoolingManager* pool = PoolingManager::instance;
    if (!container || !pool) return;
    for (int n = 1;; ++n) {
        if (!withinGuards(n)) return;
        const Vec2 p = originPosition + direction * 0.5f * static_cast<float>(n);
        AObstacle* e = nullptr;
        const bool found = container->checkIfObstacle(p, e);
        if (const RehearsalKnee* knee = rehearsalKneeAt(p, e)) {
            // A crossing marked earlier in this pass: the beam passes straight through it.
            ++rehearsalSegments;
            ++chainLength;
            castLaser(knee->position, direction, curDepth);
            --chainLength;
            return;
        }
        if (found) {
            const HitDirections out = e->Hit(direction, curDepth);
            ++rehearsalSegments;
            ++chainLength;
            for (Vec2 o : out) {
                if (LasersMath::isZero(o)) continue;
                castLaser(e->GetOriginPosition(direction), o, curDepth);
            }
            --chainLength;
            return;
        }
        if (checkIfLaser(p)) {
            const bool opposite = checkIfLaser(p, -direction);
            markCrossing(p);
            if (opposite) {
                ++rehearsalSegments;
                return;
            }
            continue;
        }
        laserPositions.add(p, direction);
    }
}

void LasersManager::markCrossing(Vec2 p) {
    PoolingManager* pool = PoolingManager::instance;
    if (rehearsalKeepsMarkers) {
        if (engine::GameObject* marker = pool->Inst(tangibleKneePool, Vec3{p.x, p.y, 0.0f})) InstantiatedObjects.push_back(marker);
        return;
    }
    // The marker the pool would hand out, standing where a placed one would stand.
    const size_t n = rehearsalKnees.size();
    if (n >= rehearsalKneeRoom) return;
    const engine::GameObject* clone = pool->freeClone(tangibleKneePool, n);
    rehearsalKnees.push_back({{LasersMath::RoundPosition(p.x), LasersMath::RoundPosition(p.y)},
                              clone ? clone->GetComponent<AObstacle>() : nullptr});
}

const LasersManager::RehearsalKnee* LasersManager::rehearsalKneeAt(Vec2 p, const AObstacle* element) const {
    // As the registry would choose between the markers placed there and the element it found
    // (an inactive one: an active one would have stopped the beam before any marker): markers
    // are alike, so the earliest registered decides; one the pool would have made is the newest
    // of all.
    const RehearsalKnee* best = nullptr;
    for (const RehearsalKnee& knee : rehearsalKnees) {
        if (!LasersMath::areEqual(knee.position, p)) continue;
        if (!best || (knee.clone && (!best->clone || ObstacleLattice::decidesOver(*knee.clone, *best->clone)))) best = &knee;
    }
    if (!best || !element) return best;
    return best->clone && ObstacleLattice::decidesOver(*best->clone, *element) ? best : nullptr;
}

void LasersManager::castLaser2(AObstacle& origin, Vec2 originPosition, Vec2 direction, int curDepth) {
    ObstacleContainer* container = ObstacleContainer::instance;
    PoolingManager* pool = PoolingManager::instance;
    if (!container || !pool) return;
    AObstacle* e = nullptr;
    Vec2 p;
    for (int n = 1;; ++n) {
        if (!withinGuards(n)) return;
        p = originPosition + direction * 0.5f * static_cast<float>(n);
        const bool found = container->checkIfObstacle(p, e);
        laserPositions.add(p, direction);
        if (found) break;
    }
    std::vector<Vec2>& linking = linkingStack[static_cast<size_t>(chainLength)];

    auto link = [&](Laser& segment) {
        // An element so close that its hit point lies behind the origin's rim gets a segment
        // drawn backwards; the beam still arrives along the walk, and that is what it accepts.
        if (!LasersMath::areEqual(segment.Direction.normalized(), direction.normalized())) segment.Direction = direction;
        lasers.push_back(&segment);
        origin.outcomingLasers().emplace_back(&segment);
        e->incomingLasers().emplace_back(&segment);
        segment.origin.reset(&origin);
        segment.destination.reset(e);
    };

    if (checkIfLaser(p, -direction)) {
        linking.clear();
        const HitDirections straight = e->Hit(direction, linking, curDepth);
        for (Vec2 o : straight) {
            if (!LasersMath::areEqual(o, direction)) continue;
            if (Laser* segment = takeSegment()) {
                segment->DrawLaser(origin.GetVisualOriginPosition(direction, originPosition), e->GetHitPosition(direction));
                link(*segment);
            }
            return;
        }
    }

    AColorableObject* markerColour = nullptr;
    const Vec2 h = e->GetHitPosition(direction);
    if (!checkIfInstantiated(h)) {
        if (engine::GameObject* marker = pool->Inst(kneePool, Vec3{h.x, h.y, 0.0f})) {
            InstantiatedObjects.push_back(marker);
            markerColour = marker->GetComponent<AColorableObject>();
        }
    }
    linking.clear();
    const HitDirections out = e->Hit(direction, linking, curDepth);
    if (Laser* segment = takeSegment()) {
        segment->DrawLaser(origin.GetVisualOriginPosition(direction, originPosition), h);
        if (markerColour)
            if (AColorableObject* colour = segment->ColorController.get())
                colour->associatedObjects.emplace_back(markerColour);
        link(*segment);
    }
    if (!linking.empty()) {
        if (Laser* segment = takeSegment()) {
            segment->DrawLaser(linking);
            const Vec2 g = e->GetOriginPosition(direction);
            if (!checkIfInstantiated(g)) {
                if (engine::GameObject* marker = pool->Inst(kneePool, Vec3{g.x, g.y, 0.0f})) {
                    InstantiatedObjects.push_back(marker);
                    markerColour = marker->GetComponent<AColorableObject>();
                }
            }
            if (markerColour)
                if (AColorableObject* colour = segment->ColorController.get())
                    colour->associatedObjects.emplace_back(markerColour);
            e->outcomingLasers().emplace_back(segment);
            lasers.push_back(segment);
            segment->origin.reset(e);
            segment->destination.reset();
        }
    }
    ++chainLength;
    for (Vec2 o : out) {
        if (LasersMath::isZero(o)) continue;
        castLaser2(*e, e->GetOriginPosition(direction), o, curDepth);
    }
    --chainLength;
}

void LasersManager::DeepCalculateColors(AObstacle& obst, int depth) {
    if (++colourVisits > kMaxColourVisits) {
        if (!colourGuardLogged)
            engine::Log::warning("LasersManager: a caster's colours stopped after " + std::to_string(kMaxColourVisits) +
                                 " element visits (a ring of elements feeding itself?)");
        colourGuardLogged = true;
        return;
    }
    ColourWalk::visit(obst, [&](Laser& segment) {
        AObstacle* destination = segment.destination.get();
        if (depth > kMaxColorDepth || !destination) return;
        if (destination->isCasterElement()) return;
        AColorableObject* destinationColour = destination->ColorController.get();
        if (destinationColour && destinationColour->isAcceptableVector(segment.Direction))
            DeepCalculateColors(*destination, depth + 1);
    });
}

void LasersManager::releaseSegments() {
    PoolingManager* pool = PoolingManager::instance;
    if (pool)
        for (Laser* segment : lasers) {
            // A released segment forgets its markers: they go back to the pool with it and may be
            // handed to another beam before this segment is taken again.
            if (AColorableObject* colour = segment->ColorController.get()) colour->dropRuntimeAssociations();
            pool->Destroy(segment->gameObject());
        }
    lasers.clear();
}

void LasersManager::releaseMarkers() {
    PoolingManager* pool = PoolingManager::instance;
    if (pool)
        for (engine::GameObject* marker : InstantiatedObjects) pool->Destroy(*marker);
    InstantiatedObjects.clear();
}

// Leaves fading copies on screen while the real segments go back to the pool at once, free for the
// new picture. The copies must be taken first, since they are made from the live segments.
void LasersManager::releasePicture() {
    if (PoolingManager* pool = PoolingManager::instance) {
        for (Laser* segment : lasers) {
            engine::GameObject* copy = pool->Duplicate(segment->gameObject(), laserPool, Vec3{});
            if (!copy) continue;
            if (Laser* fading = copy->GetComponent<Laser>()) fading->Destroy();
            // The delayed release outlasts the 0.3-second fade started just above.
            pool->Destroy(*copy, 0.5f);
        }
    }
    releaseSegments();
    releaseMarkers();
    laserPositions.clear();
}

void LasersManager::castRehearsal(int depth, bool last) {
    // A rehearsal draws nothing: it teaches the prisms their lit faces, and its last pass leaves
    // the crossing markers the final pass meets. Its segments, and the markers of the passes
    // before the last, are only counted, and the pools are left as taking and releasing them
    // would leave them.
    rehearsalSegments = 0;
    rehearsalKnees.clear();
    rehearsalKeepsMarkers = last;
    PoolingManager* pool = PoolingManager::instance;
    rehearsalKneeRoom = pool ? pool->takeRoom(tangibleKneePool) : 0;
    {
        ObstacleContainer::Walk walk;
        const std::vector<LaserCaster*>& casters = laserCasters;
        for (size_t i = 0; i < casters.size(); ++i) {
            LaserCaster* caster = casters[i];
            if (caster->isActive && !caster->isDisabled()) castLaser(caster->Position, caster->Rotation, depth);
        }
    }
    if (pool) {
        // A segment's reset matters to a later copy of it (a fading copy keeps its links); a
        // marker's would file it among the elements where it last stood.
        pool->skipTakes(laserPool, rehearsalSegments, true);
        pool->skipTakes(tangibleKneePool, rehearsalKnees.size(), false);
    }
    rehearsalKnees.clear();
}

void LasersManager::Recalculate() {
    // The stopped routine may leave segments, cells and markers behind; both paths below release
    // them before casting again.
    if (recalculating) StopRoutine(routine);
    if (world().fastMode()) {
        // The casting waits until every element has been reset (FinishRecalculation), as it
        // waits for the next frame otherwise.
        beginRecalculation();
        releaseSegments();
        releaseMarkers();
        laserPositions.clear();
        // Tells FinishRecalculation that there is a cast to do; without it that call returns at
        // once.
        castPending = true;
        return;
    }
    recalculating = true;
    routine = StartRoutine(RecalculateRoutine());
}

void LasersManager::beginRecalculation() {
    guardLogged = false;
    colourGuardLogged = false;
    chainLength = 0;
    colourVisits = 0;
}

// The last rehearsal pass keeps its crossing markers: they are elements of the final pass.
void LasersManager::endRehearsal() { laserPositions.clear(); }

// Runs one depth beyond the last rehearsal: with two prisms the rehearsals use depths 0, 1 and 2,
// and this pass uses 3.
void LasersManager::castFinalPicture(int depth) {
    ObstacleContainer::Walk walk;
    const std::vector<LaserCaster*>& casters = laserCasters;
    for (size_t i = 0; i < casters.size(); ++i) {
        LaserCaster* caster = casters[i];
        if (caster->isActive && !caster->isDisabled()) castLaser2(*caster, caster->Position, caster->Rotation, depth + 1);
    }
}

void LasersManager::colourFinalPicture() {
    const std::vector<LaserCaster*>& casters = laserCasters;
    // Steam hands on its machine's colour, and the beam that colours a machine may come from a
    // caster walked after the one whose beam crosses its steam: one more walk per machine lets
    // every steam pass on the colour its machine ends with, whatever the casters' order.
    const int walks = 1 + static_cast<int>(std::min<size_t>(SteamMachines->size(), kMaxColourWalks - 1));
    if (colourWalk.plan(casters, walks, kMaxColorDepth, kMaxColourVisits)) {
        colourWalk.run(world().random());
        plannedColours = colourWalk.doneCount();
    } else {
        // A board the plan cannot order (a ring of elements, a chain deeper than colour goes):
        // every caster's walk in full.
        plannedColours = 0;
        for (int walk = 0; walk < walks; ++walk) {
            for (size_t i = 0; i < casters.size(); ++i) {
                LaserCaster* caster = casters[i];
                // Each caster has a budget of its own: a ring that exhausts one caster's walk must
                // not leave the beams of the casters after it uncoloured.
                colourVisits = 0;
                if (caster->isActive && !caster->isDisabled()) DeepCalculateColors(*caster, 0);
            }
        }
    }
    if (ColoredObjectsContainer* colours = ColoredObjectsContainer::instance) colours->UpdateAllColors();
    recalculating = false;
    ++completed;
}

engine::Routine LasersManager::RecalculateRoutine() {
    beginRecalculation();
    releasePicture();
    co_await engine::NextFrame{};
    int depth = 0;
    for (;;) {
        const bool last = depth >= static_cast<int>(Prisms->size());
        castRehearsal(depth, last);
        endRehearsal();
        co_await engine::NextFrame{};
        if (last) break;
        ++depth;
    }
    castFinalPicture(depth);
    for (Laser* segment : lasers) segment->Spawn();
    colourFinalPicture();
}

void LasersManager::FinishRecalculation() {
    if (!castPending) return;
    castPending = false;
    // No fading copies and no fade-in: fast mode draws nothing, so the picture is simply there.
    int depth = 0;
    for (;;) {
        const bool last = depth >= static_cast<int>(Prisms->size());
        castRehearsal(depth, last);
        endRehearsal();
        if (last) break;
        ++depth;
    }
    castFinalPicture(depth);
    colourFinalPicture();
}

}  // namespace game
