#pragma once
// The registry of live board elements: which element occupies a cell, and the wall border
// that makes every beam walk end. The element list belongs to the world: an element joins it when
// it is created and leaves when destroyed, whether the registry component is made before or after
// it, so a scene's file order never decides which elements a beam can meet.
#include <span>
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/core/Vec2.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/beams/ObstacleLattice.h"

namespace game {

class AObstacle;

class ObstacleContainer : public engine::Component {
    HL_OBJECT(ObstacleContainer)
public:
    static inline engine::PerWorld<ObstacleContainer*> instance;
    // A border walk that has not met its corner after this many cells is stopped.
    static constexpr int kMaxBorderCells = 2000;

    // Every live element of the world, in the order they were created.
    static inline engine::PerWorld<std::vector<AObstacle*>> obstacles;
    engine::Vec2 corner1{}, corner2{}, corner3{}, corner4{};
    engine::Ref<engine::GameObject> BorderObject;
    float BorderRadius = 0.0f;
    float BorderNormalRadius = 0.0f;
    float BorderDiagonalRadius_X = 0.0f;
    float BorderDiagonalRadius_Y = 0.0f;
    // Run time: the walls of the border standing now, replaced when the border is rebuilt.
    std::vector<engine::Ref<engine::GameObject>> borderWalls;

    // True when an active element holds `pos`; `foundObstacle` is the deciding element (even
    // when it is switched off) or nullptr.
    bool checkIfObstacle(engine::Vec2 pos, AObstacle*& foundObstacle);
    bool checkIfObstacle(engine::Vec2 pos, AObstacle*& foundObstacle, std::span<AObstacle* const> exceptions);
    // The movers' form: beam markers and steam never block a move.
    bool checkIfObstacle(engine::Vec2 pos, AObstacle*& foundObstacle, bool ignoreLasers,
                         std::span<AObstacle* const> exceptions);
    // Builds the border walls along the corners, in place of any border built before (the
    // screen was resized); replacing one asks for a recalculation so beams end at the new border.
    void UpdateCorners();
    bool hasBorder() const { return !borderWalls.empty(); }

    static void add(AObstacle& obstacle);
    static void remove(AObstacle& obstacle);

    // Lookups by cell: the elements filed under their cells (see ObstacleLattice).
    static inline engine::PerWorld<ObstacleLattice> lattice;
    // For the length of a beam walk, lookups trust the index without refreshing it: the walk
    // refreshes it once as it begins, and nothing moves while beams are cast.
    class Walk {
    public:
        Walk();
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
    };

    void onCreate() override;
    void onDestroy() override;

private:
    // Takes the standing border out of the element list at once (its objects go at the end of
    // the frame); true when there was one.
    bool removeBorder();
    int placeBorderWalk(engine::Vec2 from, engine::Vec2 to, engine::Vec2 step, bool alongX, float diagonalRadius);
};

}  // namespace game
