#pragma once
// Switches a board element on and off: beams pass through or stop at it, its decorations fade,
// some objects show only while it is on, and an indicator flips with it.
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/beams/AObstacle.h"
#include "game/beams/IBoardPiece.h"

namespace game {

class ActiveStateController : public engine::Component, public IBoardPiece {
    HL_OBJECT(ActiveStateController)
public:
    static constexpr float kFadeSeconds = 0.25f;

    engine::Ref<AObstacle> controlledObject;
    bool currentState = true;
    std::vector<engine::Ref<engine::GameObject>> fadingObjects;
    std::vector<engine::Ref<engine::GameObject>> TogglingObjects;
    float FadeTo = 0.0f;
    bool Vizualize = false;
    engine::Ref<engine::GameObject> VizualizationSwitch;
    engine::Ref<engine::GameObject> vizObject;
    std::vector<float> ObjectsAlphas;

    void Toggle();
    void RestoreBoardState() override;
    void onCreate() override;

private:
    void show(bool on, bool restoreAlphas);
    void flipIndicator(bool on);
};

}  // namespace game
