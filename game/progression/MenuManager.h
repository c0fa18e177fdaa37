#pragma once
// The level-select map: built from the catalogue and the saved progress every time "MainMenu"
// loads. One stamp per catalogue entry up a long vertical path, pathway pieces between them,
// secret stamps where the player found them, the end stamp, mission icons and token marks,
// decorative beams and decorations that follow progress. Then it scrolls to the player's
// frontier, counts up newly earned tokens and starts the level the player picks.
//
// Layout: one row is 285 units of `LevelStampsParent`; a secret stamp lifts the levels after it
// by 0.49 rows. The scroll handle moves in the same units, between 850 and the top of the range.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/TransitionPlayer.h"
#include "engine/object/Component.h"
#include "engine/object/PerWorld.h"
#include "engine/object/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"
#include "game/presentation/transitions/DoubleSideClickTransition.h"
#include "game/progression/IStatController.h"
#include "game/progression/LevelAndScene.h"
#include "game/progression/LevelMission.h"
#include "game/progression/LevelStamp.h"
#include "game/progression/MenuDec.h"
#include "game/progression/MenuLaser.h"
#include "game/progression/MoveWithDirection.h"

namespace game {

class SceneContainer;

class MenuManager : public engine::Component {
    HL_OBJECT(MenuManager)
public:
    static inline engine::PerWorld<MenuManager*> instance;
    static constexpr float kRow = 285.0f;
    static constexpr float kSecretRows = 0.49f;
    // How far past the frontier the map scrolls, in rows.
    static constexpr float kLookAheadRows = 3.0f;

    engine::Ref<IStatController> currentLevelVizualizer;
    std::vector<MenuLaser> lasers;
    engine::Ref<engine::GameObject> JointPointPrefab;
    engine::Ref<engine::GameObject> LevelStampsParent;
    engine::Ref<engine::GameObject> LevelStampPrefab;
    engine::Ref<engine::GameObject> SecretLevelStampPrefab;
    engine::Ref<engine::GameObject> PathWayPrefab;
    engine::Ref<engine::GameObject> LongPathWayPrefab;
    engine::Ref<engine::GameObject> EndStampPrefab;
    engine::Ref<engine::GameObject> CameraTr;
    engine::Ref<engine::GameObject> DragControllerTR;
    engine::Ref<MoveWithDirection> DragControllerMovement;
    float MaxHeight = 0.0f;
    float MinHeight = 0.0f;
    std::vector<engine::Ref<LevelStamp>> LevelStampsList;
    std::vector<engine::Ref<LevelMission>> AchievmentsList;
    std::vector<MenuDec> decorations;
    engine::Ref<engine::Text> currentTokensText;
    engine::Ref<engine::Text> deltaTokensText;
    engine::Ref<engine::TransitionPlayer> earnedTokensTransition;
    std::vector<int32_t> firstTimeAccessedLevels;
    bool alreadyLoading = false;
    int32_t frameCount = 0;
    // Why a tapped stamp is closed, shown for a few seconds.
    engine::Ref<engine::Text> closedReasonText;
    // Optional: the panel behind that text, shown only while there is a reason to read.
    engine::Ref<engine::GameObject> closedReasonPanel;

    void SelectLevel(int levelIndex);
    // The play button: starts the selected level.
    void NextLevel();
    // A tap on an open stamp: that level, at once.
    void StartLevel(int levelIndex);
    void ToggleTip(DoubleSideClickTransition* toggling, bool state);
    // The end stamp's tap: past the last level it shows the no-more-levels screen.
    void EndStampTapped();
    void ShowClosedReason(int levelIndex);
    // The map is still moving under the finger (or gliding): taps are not choices then.
    bool isScrolling() const;
    // The frontier's row height, where the map scrolls on entry (unless back from a level).
    float frontierHeight() const { return frontierHeight_; }

    engine::Routine EarnedTokens();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    engine::Routine selectLevel(int levelIndex);
    engine::Routine clearClosedReason(int shown);
    void showReason(const std::string& reason);
    void drawLasers();
    // The map's stamps and pathways from the catalogue and the saved progress, in these steps.
    struct PathLayout;
    void buildPath();
    void placeLevelStamp(SceneContainer& catalogue, const LevelAndScene& entry, PathLayout& layout);
    void placeSecretStamp(SceneContainer& catalogue, const LevelAndScene& entry, PathLayout& layout);
    void placePathEnd(const PathLayout& layout);
    void measureScrollRange(const PathLayout& layout);
    float openingHeight(const SceneContainer& catalogue) const;
    void startScrollFromTheBottom(float openAt);
    void applyDecorations();
    void addMissions(LevelStamp& stamp, const LevelAndScene& entry);
    engine::GameObject* place(const engine::Ref<engine::GameObject>& prefab, float height, const std::string& name);

    float frontierHeight_ = 0.0f;
    int closedReasonShown_ = 0;
};

}  // namespace game
