#pragma once
// One level's stamp on the level-select map: its name, its grade as a colour, whether it is open,
// its mission icons with one token mark each on an arc beside it, and the tap that picks it.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/ui/Text.h"
#include "game/colour/AColorableObject.h"
#include "game/presentation/transitions/DoubleSideClickTransition.h"
#include "game/progression/LevelMission.h"

namespace game {

class LevelStamp : public engine::Component {
    HL_OBJECT(LevelStamp)
public:
    int32_t levelToLoad = 0;
    std::vector<engine::Ref<engine::Text>> LevelText;
    // Shows the level's number (the name goes to LevelText).
    engine::Ref<engine::Text> NumberText;
    engine::Ref<engine::Text> TokensThresholdText;
    // Optional: what shows the star requirement (its star and count). It is hidden once the
    // requirement is met: a closed stamp then waits only for the level before it, and a "Done"
    // under its lock read as "level completed".
    engine::Ref<engine::GameObject> TokensThresholdGroup;
    // The level's par, and after a win the fewest moves against it; the mark shows a win at par.
    engine::Ref<engine::Text> ParText;
    engine::Ref<engine::GameObject> ParMark;
    // Optional: the mark of the level played last, for a map that opens on it while Play offers
    // the newest level.
    engine::Ref<engine::GameObject> LastPlayedMark;
    std::vector<engine::Ref<AColorableObject>> ColorControllers;
    engine::Event OnInactive;
    engine::Event OnActive;
    engine::Ref<DoubleSideClickTransition> AccessibilityTransitions;
    engine::Ref<DoubleSideClickTransition> SelectTransition;
    engine::Ref<engine::GameObject> AchievmentsTransform;
    std::vector<engine::Ref<LevelMission>> Achievments;
    engine::Ref<engine::GameObject> TokenParent;
    engine::Ref<engine::GameObject> TokenPrefab;
    float PointVizRadius = 1.0f;
    // Mission icons are set in a row this far apart (canvas units); 0 leaves them where their
    // template puts them.
    float AchievmentsSpacing = 0.0f;
    std::vector<engine::Ref<DoubleSideClickTransition>> tokens;
    bool IsAccesible = false;

    void Initialize(int level, int difficulty, int tokensRequirment);
    void SetState(bool accessible);
    void SetAccessible();
    // An open stamp becomes the selected level; a closed one ignores it. Taps while the map is
    // still scrolling are a drag's, not the player's choice.
    void SelectLevel();
    // The stamp's tap after SelectLevel: an open stamp starts its level, a closed one says why
    // it is closed.
    void PlayLevel();
    void DeselectLevel();
    void ShowLastPlayed(bool shown);
    // The end stamp's tap.
    void EndOfPath();
    void InitializeAchievments();
    void CheckAchievments();

private:
    void showPar(int level);
    void showTokenNeed();
    bool tokensMet_ = false;
};

}  // namespace game
