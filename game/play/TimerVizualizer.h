#pragma once
// The live clock of a time mission: the face empties as the level clock nears the limit; the
// mission succeeds if the level is won within the limit and fails once the clock passes it.
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/ui/Image.h"
#include "game/colour/AColorableObject.h"
#include "game/presentation/DoubleSideClickTransition.h"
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

    void Initialize(const levelAchievment& levAchievment, int currentLevel) override;

private:
    engine::Routine update();
};

}  // namespace game
