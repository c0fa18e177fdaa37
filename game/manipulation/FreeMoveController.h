#pragma once
// Lets the player drag a board element to any free cell of an authored rectangle. On release
// the element is committed to the dropped cell when it is free, or else to the nearest free cell
// in a fixed search order. With visualisation the rectangle is drawn: corners, one dot per
// cell and markers along the edges.
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "game/beams/AObstacle.h"
#include "game/beams/IBoardPiece.h"

namespace game {

class PositionDrag;

class FreeMoveController : public engine::Component, public IBoardPiece {
    HL_OBJECT(FreeMoveController)
public:
    static constexpr float kMoveSeconds = 0.2f;
    static constexpr float kRelocateSeconds = 0.1f;
    static constexpr int kSearchRings = 3;
    // Far beyond any board; a larger authored rectangle is a content fault and is not drawn.
    static constexpr int kMaxCellsPerSide = 64;

    engine::Vec2 previousPosition;
    std::vector<engine::Vec2> corners{{}, {}, {}, {}};
    float deltaMove = 1.0f;
    engine::Ref<AObstacle> controlledObject;
    std::vector<engine::Ref<AObstacle>> ObjectsToUpdate;
    bool visualize = false;
    engine::Ref<engine::GameObject> MoveIcon;
    engine::Ref<engine::GameObject> CornerPoint;
    engine::Ref<engine::GameObject> DeltaPoint;
    engine::Ref<engine::GameObject> EdgePoint;
    engine::Ref<engine::GameObject> MoveIconPlace;
    engine::Event OnMove;
    std::vector<engine::Ref<AObstacle>> Exceptions;
    bool isEmpty = false;
    engine::Ref<engine::GameObject> DragHandlePrefab;
    engine::Ref<PositionDrag> dragController;

    void Move(engine::Vec2 position);
    bool isInBounds(engine::Vec2 position) const;
    engine::Vec2 lookForFreeSpotNear(engine::Vec2 center);
    engine::Vec2 getCurrentPosition() const;
    void RestoreBoardState() override;

    void onCreate() override;

private:
    bool occupied(engine::Vec2 position) const;
    void commit(engine::Vec2 cell, float seconds);
    void drawAt(engine::Vec2 cell, float seconds);
    void visualizeFrame();
    void minMax(float& minX, float& maxX, float& minY, float& maxY) const;
};

}  // namespace game
