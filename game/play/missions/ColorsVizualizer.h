#pragma once
// The live ring of a colour mission: one dot per distinct colour the lamps have shown, spread
// evenly on a ring that widens with their number, and a caption that counts them against the
// mission's number ("1/2 colours"); the mission is complete once the lamps have shown as many
// colours as it asks (six when the record names no number).
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/ui/Text.h"
#include "game/presentation/transitions/DoubleSideClickTransition.h"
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
    // The colours the mission asks for, read from its record's required value.
    int32_t colorsTarget = 6;
    // Optional: the caption that counts the colours against the target.
    engine::Ref<engine::Text> TargetLabel;

    void Initialize(const levelAchievment& levAchievment, int currentLevel) override;
    // Redraws the ring, only when `colors` holds a colour not drawn before.
    void SetVizualization(const std::vector<int16_t>& colors);

    void onUpdate() override;

private:
    engine::Routine update();
    // The level has collected colours the ring does not show yet, or has been won: the ring's
    // polls then ask for frames of their own until it is read.
    bool behind() const;
    bool running_ = false;  // reading the level, no result shown yet
    size_t shownColours_ = 0;
    void showCount(size_t colors);
};

}  // namespace game
