#pragma once
// The invisible handle the player drags to move a free-moving element. The handle is kept in
// the movement rectangle and snapped to its grid by interface components; while the finger is
// down the element's picture follows it, slightly lifted, and on release the free-move
// controller is handed the handle's settled cell.
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/ui/PositionConstraint.h"
#include "engine/ui/Snapping.h"

namespace game {

class FreeMoveController;

class PositionDrag : public engine::Component {
    HL_OBJECT(PositionDrag)
public:
    static constexpr float kLift = 1.1f;
    static constexpr float kLiftSeconds = 0.2f;
    static constexpr float kFollowShare = 0.2f;
    // Frames the snapping needs to settle the handle on the grid after a drop.
    static constexpr int kHandOverFrames = 6;

    engine::Ref<engine::GameObject> dragTransform;
    engine::Ref<engine::PositionConstraint> Constrain;
    engine::Ref<engine::Snapping> Snap;
    engine::Ref<FreeMoveController> freeMoveController;
    engine::Ref<engine::GameObject> vizuallyAffectedTransform;
    engine::Vec2 initialScale{1.0f, 1.0f};
    std::vector<engine::Vec2> corners;
    bool initialized = false;
    bool isrunning = false;

    void Initialize(FreeMoveController* controller, engine::Vec2 position, const std::vector<engine::Vec2>& rectangle,
                    float delta, engine::GameObject* pictureObject);
    void OnBeginDrag();
    void OnEndDrag();
    void SyncWithPosition(engine::Vec2 position);
    bool isInBounds();
    void slfdk();

    engine::Vec2 handlePosition() const;
    // Between the release and the hand-over of the settled cell to the controller.
    bool isHandingOver() const { return handingOver_; }
    // A drag cut short never hands over: the picture and the handle go back to the element's cell.
    void onRoutinesDropped() override;

private:
    engine::GameObject& handle() const;
    engine::Routine follow();
    engine::Routine handOver();
    engine::Routine resnap();
    // The picture back on the element's cell at its own size, the handle with it.
    void putBack();
    bool handingOver_ = false;
    bool refused_ = false;  // the drag began while clicks were held
};

}  // namespace game
