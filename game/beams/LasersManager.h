#pragma once
// Builds the picture of beams. Each recalculation fades out and releases the old picture, casts
// rehearsal passes one per frame (one more than there are prisms, so that every prism in a chain
// learns which faces are lit), then the final pass that links segments to the elements at their
// ends, then pushes colours along those links and repaints everything. A new request while a
// recalculation is still running restarts it, so the picture left on screen is always cast
// from the latest board. In fast mode (engine::World::fastMode) the same passes run in one call,
// without the fades.
#include <string>
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/core/Vec2.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/beams/ColourWalk.h"
#include "game/beams/IRecalculatable.h"
#include "game/beams/LaserPosition.h"
#include "game/beams/VisitedCells.h"

namespace game {

class AObstacle;
class Laser;
class LaserCaster;
class Prism;
class PoolingManager;
class SteamMachine;

class LasersManager : public engine::Component, public IRecalculatable {
    HL_OBJECT(LasersManager)
public:
    static inline engine::PerWorld<LasersManager*> instance;
    static const std::string kLaserKey;
    static const std::string kLaserKneeKey;
    static const std::string kTangibleLaserKneeKey;
    static constexpr int kLaserPoolSize = 80;
    static constexpr int kKneePoolSize = 25;
    // Guards for boards authored with a closed ring of elements or without a border.
    static constexpr int kMaxWalkSteps = 400;
    static constexpr int kMaxChainLength = 64;
    static constexpr int kMaxColorDepth = 15;
    // Colour visits of one caster's walk; only a ring of elements feeding itself comes near it.
    static constexpr int kMaxColourVisits = 20000;
    // Colour walks of one recalculation on a board with many machines feeding each other.
    static constexpr int kMaxColourWalks = 8;

    engine::Ref<engine::GameObject> LaserKnee;
    engine::Ref<engine::GameObject> TangibleLaserKnee;
    // The world's casters and prisms, in the order they were created; each joins when it is
    // created, whether the manager exists yet or not.
    static inline engine::PerWorld<std::vector<LaserCaster*>> laserCasters;
    static inline engine::PerWorld<std::vector<Prism*>> Prisms;
    // Machines whose steam hands on their colour (each may need one more colour walk), joined
    // the same way.
    static inline engine::PerWorld<std::vector<SteamMachine*>> SteamMachines;
    engine::Ref<engine::GameObject> LaserPrefab;

    void Recalculate() override;
    void FinishRecalculation() override;
    bool isDisabled() override { return disabled; }

    bool checkIfLaser(engine::Vec2 pos) const;
    bool checkIfLaser(engine::Vec2 pos, engine::Vec2 RequiredDirection) const;
    bool checkIfInstantiated(engine::Vec2 pos) const;
    // A rehearsal beam (see castRehearsal).
    void castLaser(engine::Vec2 originPosition, engine::Vec2 direction, int curDepth);
    void castLaser2(AObstacle& origin, engine::Vec2 originPosition, engine::Vec2 direction, int curDepth);
    // The full colour walk from one element (see ColourWalk, which colours most boards with one
    // visit per element instead).
    void DeepCalculateColors(AObstacle& obst, int depth);
    // Arrivals at elements the last recalculation's colour walk did (see ColourWalk), or 0 when
    // it walked every beam in full.
    size_t plannedColourElements() const { return plannedColours; }

    // The current picture, for the level's readers, tests and the benchmark.
    const std::vector<Laser*>& currentLasers() const { return lasers; }
    const std::vector<engine::GameObject*>& currentMarkers() const { return InstantiatedObjects; }
    bool isRecalculating() const { return recalculating; }
    // Completed recalculations since the manager was created.
    int completedRecalculations() const { return completed; }

    void onCreate() override;
    void onDestroy() override;
    void onEnable() override { disabled = false; }
    void onDisable() override { disabled = true; }
    void onRoutinesDropped() override { recalculating = castPending = false; }

private:
    engine::Routine RecalculateRoutine();
    void beginRecalculation();
    void endRehearsal();
    void castFinalPicture(int depth);
    void colourFinalPicture();
    void releasePicture();
    void castRehearsal(int depth, bool last);
    // A crossing of two rehearsal beams: a pooled marker in the last pass, counted before it.
    void markCrossing(engine::Vec2 p);
    // A crossing marked in a rehearsal pass that places no markers: where its marker would
    // stand, and the pooled marker that would stand there (nullptr: one the pool would make).
    struct RehearsalKnee {
        engine::Vec2 position;
        const AObstacle* clone = nullptr;
    };
    // The counted marker at `p` a beam would meet there instead of `element` (what the registry
    // found at `p`, or nullptr), if any.
    const RehearsalKnee* rehearsalKneeAt(engine::Vec2 p, const AObstacle* element) const;
    void releaseSegments();
    void releaseMarkers();
    Laser* takeSegment();
    // False (and logged once per recalculation) when a walk or a chain has grown past its guard.
    bool withinGuards(int steps);

    std::vector<Laser*> lasers;
    VisitedCells laserPositions;
    std::vector<engine::GameObject*> InstantiatedObjects;
    bool disabled = false;

    bool recalculating = false;
    bool castPending = false;
    engine::RoutineId routine;
    int completed = 0;
    int chainLength = 0;
    int colourVisits = 0;
    size_t plannedColours = 0;
    bool guardLogged = false;
    bool colourGuardLogged = false;
    std::vector<std::vector<engine::Vec2>> linkingStack;
    size_t rehearsalSegments = 0;
    std::vector<RehearsalKnee> rehearsalKnees;
    size_t rehearsalKneeRoom = 0;
    bool rehearsalKeepsMarkers = false;
    ColourWalk colourWalk;
    // The pools' numbers, found when they are registered.
    int laserPool = -1;
    int kneePool = -1;
    int tangibleKneePool = -1;
};

}  // namespace game
