#pragma once
// The level's pause screen: pausing stops the game's time and the board's clicks; from it the
// player resumes, restarts, goes back to the map, sees the level's target colours and asks for
// a hint, which is paid from the saved hint counter once per level. Opening the settings from a
// level holds the game's time the same way until they close.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/PerWorld.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"
#include "game/presentation/transitions/DoubleSideClickTransition.h"

namespace game {

class PauseCanvas : public engine::Component {
    HL_OBJECT(PauseCanvas)
public:
    static inline engine::PerWorld<PauseCanvas*> instance;
    static constexpr float kCountRefreshSeconds = 0.25f;

    engine::Ref<DoubleSideClickTransition> PauseTransition;
    engine::Ref<DoubleSideClickTransition> TipsTransition;
    bool paused = false;
    std::vector<engine::Ref<engine::Text>> HintCountVizualizer;
    engine::Event OnNoHints;
    engine::Ref<engine::GameObject> ColorIndicator;
    engine::Ref<engine::GameObject> ColorIndicatorParent;
    // Target colours stand in a row centred on their parent, this many units apart.
    float ColorIndicatorSpacing = 0.0f;
    engine::Event OnSolutionConfirm;
    bool showedTips = false;
    // The settings are open over the level.
    bool heldBySettings = false;

    void TogglePause();
    void ClickOff();
    void RevertClisk();
    void AskToShowTips();
    void ShowTips();
    // Closes the hint panel; runs when the hint sequence ends.
    void CloseTips();
    void ReturnToMenu();
    void ReloadLevel();
    void VizualizeTargetColors(const std::vector<int16_t>& colors);
    void SettingsOpened();
    void SettingsClosed();
    // Writes the saved hint counter into every counter label.
    void RefreshHintCount();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    engine::Routine syncHintCount();
    // Time stands still while the pause screen or the settings are open.
    void applyTimeScale();
    int currentLevel() const;
    bool levelHasHint() const;
    void refuseWithoutHint();
    int closeListener_ = 0;
    engine::Event* listenedClose_ = nullptr;
};

}  // namespace game
