#pragma once
// Turns a board element through an authored list of orientations. A list that covers the full
// circle (eight or more) wraps round; a shorter one shuttles between its ends. Followers take
// the same index as their leader, and an arc indicator shows the range the element sweeps.
#include <cstdint>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "game/beams/AObstacle.h"
#include "game/beams/IBoardPiece.h"
#include "game/beams/IRotationProvider.h"
#include "game/manipulation/AssociatedVector.h"

namespace game {

class RotationController : public engine::Component, public IRotationProvider, public IBoardPiece {
    HL_OBJECT(RotationController)
public:
    static constexpr float kTurnSeconds = 0.15f;
    // From this many orientations on, the list is a full circle and wraps round.
    static constexpr int32_t kFullCircle = 8;

    int32_t currentRotation = 0;
    std::vector<AssociatedVector> possibleRotations;
    engine::Ref<AObstacle> controlledObject;
    std::vector<engine::Ref<RotationController>> additionalAffectedObjects;
    bool Visualize = false;
    engine::Ref<engine::GameObject> RotationLimitsVizualizer;
    engine::Ref<engine::GameObject> RotationLimitsVizualizerPlace;
    std::vector<engine::Ref<engine::GameObject>> VisualRepresentation;
    int32_t ScrollDirection = 1;
    engine::Event OnRotated;

    void Rotate();
    void Rotate(int32_t rotation);
    void Rotate(engine::Vec2 direction);
    engine::Vec2 getCurrentRotation() override;
    void RestoreBoardState() override;

    // The sweep of the orientations in whole degrees, and whether the arc runs the other way.
    int32_t sweep() const;
    bool arcFlipped() const;

    void onCreate() override;

private:
    engine::GameObject* picture() const;
    void visualizeLimits();

    bool turning_ = false;
};

}  // namespace game
