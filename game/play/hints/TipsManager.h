#pragma once
// The hint of the level being played, walked one element at a time: the spotlight goes to the
// first step that does not hold yet, the instruction label says what to do, and ghost markers
// show where the element must go (a destination marker) or which way it must point (a direction
// marker). As soon as the step holds, its markers go and the next step that does not hold is
// shown; once every step holds, an optional final prompt stays until the level is won.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/PerWorld.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/routine/Routine.h"
#include "game/play/hints/PelnorLevelTips.h"

namespace game {

class TipsManager : public engine::Component {
    HL_OBJECT(TipsManager)
public:
    static inline engine::PerWorld<TipsManager*> instance;

    std::vector<PelnorLevelTips> Levels;
    PelnorLevelTips currentLevelTips;
    engine::Ref<engine::GameObject> DestinationPrefab;
    engine::Ref<engine::GameObject> RotationVisualizer;
    engine::Event OnShowTips;
    engine::Event OnCloseTips;
    bool alreadyShowing = false;

    void InitializeTips(int level);
    void ShowTips();
    bool checkCompliance(const TipsController& controller) const;
    engine::Routine showTip();

    // The step on show (an index into currentLevelTips.TipsControllers), or -1 between steps,
    // during the final prompt and once the hint has closed.
    int32_t shownStep() const { return shownStep_; }
    bool finalPromptShown() const { return finalPrompt_; }
    bool closed() const { return closed_; }

    void onCreate() override;
    void onDestroy() override;
    // The markers of a step cut short would stay on the board for good.
    void onRoutinesDropped() override;

private:
    // The first step that does not hold, or -1 when every step holds.
    int32_t firstOpenStep() const;
    void showStep(const TipsController& step);
    void removeMarkers(AObstacle* element);
    void close();
    void track(AObstacle* element);

    engine::Ref<engine::GameObject> destination_;
    engine::Ref<engine::GameObject> directionViz_;
    engine::Ref<AObstacle> markedElement_;
    int32_t shownStep_ = -1;
    bool finalPrompt_ = false;
    bool closed_ = false;
};

}  // namespace game
