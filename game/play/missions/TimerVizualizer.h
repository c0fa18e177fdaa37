#pragma once
// The live clock of a time mission: the face empties as the level clock nears the limit; the
// mission succeeds if the level is won within the limit and fails once the clock passes it.
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/colour/AColorableObject.h"
#include "game/presentation/transitions/DoubleSideClickTransition.h"
#include "game/progression/IRealtimeTask.h"

namespace game {

class TimerVizualizer : public engine::Component, public IRealtimeTask {
    HL_OBJECT(TimerVizualizer)
public:
    engine::Ref<engine::Image> ClockImg;
    engine::Event OnCompleted;
    engine::Event OnFailed;
    engine::Ref<DoubleSideClickTransition> ResultTransition;
    float secondsTarget = 0.0f;
    engine::Ref<AColorableObject> colorController;
    // The clock's colour value. One fixed, calm colour: a clock drawn in a random hue read as
    // danger when it came up red with all its time left.
    int16_t ClockColor = 6;
    // Optional: the label that says what the clock asks ("Win in 40 s").
    engine::Ref<engine::Text> TargetLabel;

    void Initialize(const levelAchievment& levAchievment, int currentLevel) override;

    void onUpdate() override;

private:
    engine::Routine update();
    // What the face would show if read now differs from what it shows: the face's polls then
    // ask for frames of their own until it is read.
    bool behind() const;
    bool running_ = false;     // reading the clock, no result shown yet
    float shownSecond_ = -1.0f;
};

}  // namespace game
