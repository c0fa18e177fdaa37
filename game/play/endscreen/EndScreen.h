#pragma once
// The overlay after a win: the victory sound, the level's name and grade, the level time counting
// up, the collected colours appearing one by one, the next level's number when it is new, and one
// token per mission that lights up if the mission is completed.
#include <string>

#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/ui/Text.h"
#include "game/progression/IStatController.h"
#include "game/progression/LevelAndScene.h"

namespace game {

class EndScreen : public engine::Component {
    HL_OBJECT(EndScreen)
public:
    static inline engine::PerWorld<EndScreen*> instance;

    engine::Event OnShow;
    engine::Ref<engine::GameObject> statsTransform;
    engine::Ref<engine::GameObject> LevelStats;
    engine::Ref<engine::GameObject> TimeStats;
    engine::Ref<engine::GameObject> ColorsStats;
    engine::Ref<IStatController> nextLevelVizualizer;
    engine::Ref<engine::GameObject> MissionMiniature;
    engine::Ref<engine::GameObject> MissionMiniaturesParent;
    // Tokens stand in a row centred on their parent, this many units apart (0: where the
    // template puts them).
    float MissionSpacing = 0.0f;
    // The player's moves against the level's par, and the mark shown for a win at par.
    engine::Ref<engine::Text> MovesText;
    engine::Ref<engine::GameObject> ParMark;

    void Show(int currentLevel, const LevelAndScene& currentScene);
    void nextLevel();
    void returntomenu();
    void EnableBlur();
    void DisableBlur();
    engine::Routine syncTimeStats(engine::Ref<IStatController> changingComp);
    engine::Routine syncColorsStats(engine::Ref<IStatController> changingComp, int currentLevel);

    void onCreate() override;
    void onDestroy() override;

private:
    // How long the level time takes to count up, in seconds of wall time.
    static constexpr double kCountUpSeconds = 2.0;
    // A copy of a panel template under the stats parent; its stat display, or nullptr.
    IStatController* addPanel(engine::GameObject* panelTemplate);
};

}  // namespace game
