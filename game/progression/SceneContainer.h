#pragma once
// The level catalogue: every level's scene, number, grade, missions and opening rules, and the
// number of the level being played. It outlives scenes and is the hand-over point between the
// level-select map and a level scene. Conditions on saved values are evaluated here.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"
#include "engine/reflect/Event.h"
#include "game/progression/LevelAndScene.h"
#include "game/progression/levelAchievment.h"

namespace engine {
class Store;
}

namespace game {

class SceneContainer : public engine::Component {
    HL_OBJECT(SceneContainer)
public:
    static inline engine::PerWorld<SceneContainer*> instance;

    // The catalogue in map order. Left empty in a scene, it is read from the data table
    // `catalogue` (list "levels") when the component is created.
    std::vector<LevelAndScene> LevelNames;
    engine::Event OnRunOutOfLevels;
    int32_t currentLevelIndex = 0;
    int32_t LastTimeTokensCount = 0;
    // Run time: the level whose scene ran last (0 before any): back on the map the view opens
    // on it rather than on the frontier.
    int32_t lastPlayedLevel = 0;
    std::string catalogue = "catalogue";
    // Run time: the map being loaded is one the player asked for (a level's "Map" button, the end
    // screen's "Menu", the back key's dialog); the map's tutorial reads and clears it. The
    // first-run rule that sends the map straight into level 1 is for the game's start only, so
    // such a visit opens the map.
    bool mapAskedFor = false;

    bool isAchievmentCompleted(const levelAchievment& me) const;
    // True at most once per key and required value.
    bool isAchievmentCompletedFirstTime(const levelAchievment& me) const;
    int GetTotalCompletedAchievmentsCount() const;
    bool IsAccessible(int levelIndex) const;
    // True once in the life of a saved game, at the first check after the level opened.
    bool IsFirstTimeAccessible(int levelIndex) const;

    void LoadLevel(int currentLevel, float time);
    void LoadLevel(int currentLevel) { LoadLevel(currentLevel, 0.0f); }
    void LoadLevelInstant(int currentLevel);
    // Loading "MainMenu" this way is the player asking for the map (see `mapAskedFor`).
    void LoadScene(const std::string& sceneName, float time);
    void LoadMenu() { LoadScene("MainMenu", 0.0f); }

    int getCurrentDifficulty(int level) const;
    // The catalogue entry of a level, or nullptr.
    const LevelAndScene* getSceneData(int levelIndex) const;

    // Problems met reading the catalogue table (kept for the content check).
    const std::vector<std::string>& catalogueProblems() const { return catalogueProblems_; }

    // Evaluation on a given store, for callers without a catalogue. An unparsable required
    // value counts as not completed and is logged once per condition.
    static bool isAchievmentCompleted(const engine::Store& store, const levelAchievment& me);
    // The comparison alone; with `keyMustExist` false an absent value reads as 0, 0.0 or "" and
    // may satisfy it (the map's decorations test progress that way).
    static bool conditionHolds(const engine::Store& store, const levelAchievment& me, bool keyMustExist);
    // Why a condition can never be evaluated (an unparsable required value), or "".
    static std::string authoringError(const levelAchievment& me);
    // "Achievment" + key + required value.
    static std::string firstTimeKey(const levelAchievment& me);

    void onCreate() override;
    void onDestroy() override;

private:
    engine::Store& store() const;
    const LevelAndScene* entry(int levelIndex) const;
    bool opens(const LevelAndScene& level) const;
    void load(int levelIndex, float time, bool instant);

    std::vector<std::string> catalogueProblems_;
};

}  // namespace game
