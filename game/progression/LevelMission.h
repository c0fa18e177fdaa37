#pragma once
// One mission's row under its level on the level-select map: completed or open, a celebration
// the first time it is seen completed, and a tip bubble that explains it.
#include "engine/anim/TransitionPlayer.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/ui/Text.h"
#include "game/presentation/transitions/DoubleSideClickTransition.h"
#include "game/progression/levelAchievment.h"

namespace game {

class LevelMission : public engine::Component {
    HL_OBJECT(LevelMission)
public:
    levelAchievment me;
    engine::Ref<DoubleSideClickTransition> StateTransitionsInstant;
    engine::Ref<engine::TransitionPlayer> firsttimeTransition;
    engine::Ref<DoubleSideClickTransition> TipTransition;
    engine::Ref<engine::Text> TipText;
    bool currentTipState = false;

    // Puts the required value into the tip wherever it says "{requiredValue}".
    void InitializeAchievment();
    bool isCompleted() const;
    bool isCompletedFirstTime() const;
    void SetState(bool completed);
    void firstTimeCompleted();
    void ToggleTip();

    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
