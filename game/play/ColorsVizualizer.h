#pragma once
// The live ring of a colour mission: one dot per distinct colour the lamps have shown, spread
// evenly on a ring that widens with their number; six colours complete the mission.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "game/presentation/DoubleSideClickTransition.h"
#include "game/progression/IRealtimeTask.h"

namespace game {

class ColorsVizualizer : public engine::Component, public IRealtimeTask {
    HL_OBJECT(ColorsVizualizer)
public:
    engine::Ref<engine::GameObject> ColorIndicator;
    engine::Ref<engine::GameObject> VizualizationAnchor;
    float maxVizualizationRadius = 1.0f;
    engine::Event OnCompleted;
    engine::Event OnFailed;
    engine::Ref<DoubleSideClickTransition> ResultTransition;
    int32_t currentLevel = 0;
    std::vector<int16_t> recordedColors;

    void Initialize(const levelAchievment& levAchievment, int currentLevel) override;
    // Redraws the ring, only when `colors` holds a colour not drawn before.
    void SetVizualization(const std::vector<int16_t>& colors);

private:
    engine::Routine update();
};

}  // namespace game
