#pragma once
// Moves a board element along an authored rail. Each press steps it to the next position in the
// travel direction, reversing at either end; a step onto an occupied cell is refused with a
// wiggle toward the cell and back. Chained controllers step with their leader, and the whole
// chain is refused when any of them is blocked.
#include <cstdint>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "game/beams/AObstacle.h"
#include "game/beams/IBoardPiece.h"
#include "game/beams/IPositionMover.h"

namespace game {

class PositionController : public engine::Component, public IPositionMover, public IBoardPiece {
    HL_OBJECT(PositionController)
public:
    static constexpr float kStepSeconds = 0.2f;
    static constexpr float kRefusedSeconds = 0.5f;
    static constexpr float kSnapBackSeconds = 0.02f;
    static constexpr float kSnapBackDelay = 0.05f;

    int32_t currentPosition = 0;
    std::vector<engine::Vec2> possiblePositions;
    engine::Ref<AObstacle> controlledObject;
    std::vector<engine::Ref<AObstacle>> ObjectsToUpdate;
    bool visualize = false;
    engine::Ref<engine::GameObject> MoveIcon;
    engine::Ref<engine::GameObject> JointPoint;
    engine::Ref<engine::GameObject> LinkingLine;
    engine::Ref<engine::GameObject> Constraints;
    engine::Ref<engine::GameObject> MoveIconPlace;
    int32_t ScrollDirection = 1;
    engine::Event OnMove;
    std::vector<engine::Ref<PositionController>> ConnectedObjects;
    std::vector<engine::Ref<AObstacle>> Exceptions;
    bool isEmpty = false;

    void Move();
    void Move(int32_t index);
    // Places the element, unchecked: how a projection follows the element it tracks.
    void MoveTo(engine::Vec2 position) override;
    bool isMovable();
    void MoveNoRec();
    engine::Vec2 getCurrentPosition();
    void RestoreBoardState() override;

    void onCreate() override;
    // A wiggle cut short would leave the picture on the refused cell: it goes back to the board cell.
    void onRoutinesDropped() override;

private:
    // The next index along the rail (reversing at an end), or -1 when the rail has nowhere to go.
    int32_t stepIndex();
    bool occupied(engine::Vec2 position) const;
    void refuse(int32_t target, int32_t returnTo);
    void accept(int32_t target);
    void place(engine::Vec2 position);
    void visualizeRail();
    engine::Routine wiggle(int tweenID, int32_t curPos);

    bool following_ = false;
};

}  // namespace game
