/*
 * Decides which levels are open and which tasks are done by testing catalogue entries against the
 * saved store, and starts level scenes through the current SceneLoader. The answers are not
 * cached: each query reads the store again, so a change there counts at the next call. Every
 * condition check ends in conditionHolds, and both accessibility queries pass through opens. The
 * two first-time queries also write a mark to the store, so calling them changes saved state.
 * LevelNames must be filled, by the scene or by onCreate, before a level number can be found.
 */
#include "game/progression/SceneContainer.h"

#include <charconv>
#include <set>

#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/object/SingleInstance.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"
#include "game/progression/CatalogueData.h"
#include "game/progression/NoMoreLevelsCanvas.h"
#include "game/progression/SceneLoader.h"

namespace game {


namespace {

// The result is a view into the caller's text, which has to outlive it. Only spaces and tabs are
// cut, not line breaks.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool parseWhole(std::string_view text, int& out) {
    text = trimmed(text);
    // std::from_chars does not accept a leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up: " +12 " gives 12, while "12a" stops early and fails, as does
    // a number too large for int.
    return error == std::errc{} && end == text.data() + text.size();
}

bool parseDecimal(std::string_view text, float& out) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    return engine::parseFixedFloat(text, out);
}

template <class T>
bool compare(T stored, T required, comparisonType how) {
    switch (how) {
        case comparisonType::MoreEqaul: return stored >= required;
        case comparisonType::LessEqual: return stored <= required;
        case comparisonType::Equal: return stored == required;
    }
    // Reached only by a value outside the three listed comparisons, which then never holds.
    return false;
}

bool knownComparison(comparisonType how) {
    return how == comparisonType::MoreEqaul || how == comparisonType::LessEqual || how == comparisonType::Equal;
}

}  // namespace

// Uses the same parsers as conditionHolds, so a value reported here is exactly one that evaluation
// rejects. A string condition has nothing to parse and gives an empty text.
std::string SceneContainer::authoringError(const levelAchievment& me) {
    if (me.monitoringData == dataType::int_) {
        int value = 0;
        if (!parseWhole(me.requiredValue, value))
            return "the condition on \"" + me.MonitoringStoreKey + "\" requires \"" + me.requiredValue +
                   "\", which is not a whole number";
    } else if (me.monitoringData == dataType::float_) {
        float value = 0.0f;
        if (!parseDecimal(me.requiredValue, value))
            return "the condition on \"" + me.MonitoringStoreKey + "\" requires \"" + me.requiredValue +
                   "\", which is not a decimal number";
    }
    return {};
}

// Key "LevelCompleted3" with required value "1" gives "AchievmentLevelCompleted31". The prefix
// matches the "Achievment*" merge rule, which keeps the higher value, so a mark set in one window
// survives a merge. Changing the format would make saved marks unfindable and let first times
// happen again.
std::string SceneContainer::firstTimeKey(const levelAchievment& me) {
    return "Achievment" + me.MonitoringStoreKey + me.requiredValue;
}

namespace {

// Conditions whose authoring error was already logged, so a map that asks every frame logs once.
const engine::PerWorld<std::set<std::string>> reportedConditions;

void reportOnce(const levelAchievment& me) {
    // The set exists per world, so the world is tested first; without one, every call logs.
    const bool first =
        !engine::currentWorld() || reportedConditions->insert(me.MonitoringStoreKey + "\n" + me.requiredValue).second;
    if (first) engine::Log::error("Level catalogue: " + SceneContainer::authoringError(me) + "; it counts as not completed");
}

}  // namespace

bool SceneContainer::isAchievmentCompleted(const engine::Store& store, const levelAchievment& me) {
    return conditionHolds(store, me, true);
}

// Take an unsaved "LevelMoves4" that must be at most 10. It reads as 0, and 0 <= 10 holds, so the
// result is true with keyMustExist false and false with it true.
bool SceneContainer::conditionHolds(const engine::Store& store, const levelAchievment& me, bool keyMustExist) {
    if (!knownComparison(me.comparingType)) return false;
    bool holds = false;
    switch (me.monitoringData) {
        case dataType::int_: {
            int required = 0;
            if (!parseWhole(me.requiredValue, required)) {
                reportOnce(me);
                return false;
            }
            holds = compare(store.getInt(me.MonitoringStoreKey, 0), required, me.comparingType);
            break;
        }
        case dataType::float_: {
            float required = 0.0f;
            if (!parseDecimal(me.requiredValue, required)) {
                reportOnce(me);
                return false;
            }
            holds = compare(store.getFloat(me.MonitoringStoreKey, 0.0f), required, me.comparingType);
            break;
        }
        // Strings are only tested for equality, whichever known comparison is set, and the
        // required text is not trimmed.
        case dataType::string_:
            holds = store.getString(me.MonitoringStoreKey, "") == me.requiredValue;
            break;
        default:
            return false;
    }
    // A value never saved completes nothing, even where its default would.
    return holds && (!keyMustExist || store.hasKey(me.MonitoringStoreKey));
}

engine::Store& SceneContainer::store() const { return world().service<engine::Store>(); }

bool SceneContainer::isAchievmentCompleted(const levelAchievment& me) const { return isAchievmentCompleted(store(), me); }

// Completion is tested before the mark, so asking too early does not use up the first time.
// Although const, it writes to the store.
bool SceneContainer::isAchievmentCompletedFirstTime(const levelAchievment& me) const {
    if (!isAchievmentCompleted(me)) return false;
    const std::string key = firstTimeKey(me);
    if (store().getInt(key, 0) != 0) return false;
    store().setInt(key, 1);
    return true;
}

// Counts the levelTasks of all levels, opened or not. The requiredAchievments are not counted, as
// they only gate a level.
int SceneContainer::GetTotalCompletedAchievmentsCount() const {
    int count = 0;
    for (const LevelAndScene& level : LevelNames)
        for (const levelAchievment& task : level.levelTasks)
            if (isAchievmentCompleted(task)) ++count;
    return count;
}

// Matches the LevelIndex field, not the position in the list; if two entries share a number, the
// first one wins. The pointer leads into LevelNames and becomes invalid when that vector
// reallocates.
const LevelAndScene* SceneContainer::entry(int levelIndex) const {
    for (const LevelAndScene& level : LevelNames)
        if (level.LevelIndex == levelIndex) return &level;
    return nullptr;
}

// Both gates must pass: with a TokensTreshold of 10, nine completed tasks keep the level shut and
// ten let the rules decide. An empty rule list passes.
bool SceneContainer::opens(const LevelAndScene& level) const {
    if (GetTotalCompletedAchievmentsCount() < level.TokensTreshold) return false;
    for (const levelAchievment& rule : level.requiredAchievments)
        if (!isAchievmentCompleted(rule)) return false;
    return true;
}

bool SceneContainer::IsAccessible(int levelIndex) const {
    const LevelAndScene* level = entry(levelIndex);
    if (!level || !opens(*level)) return false;
    // With "Level" saved as 4, level 4 is reachable and level 5 is not, even if its own rules are
    // met.
    return store().getInt("Level", 0) >= levelIndex;
}

bool SceneContainer::IsFirstTimeAccessible(int levelIndex) const {
    const LevelAndScene* level = entry(levelIndex);
    if (!level || !opens(*level)) return false;
    if (store().getInt("Level", 0) < levelIndex) return false;
    // Level 7 is marked under "Accessible7", which is written only once all the tests above have
    // passed.
    const std::string key = "Accessible" + std::to_string(levelIndex);
    if (store().getInt(key, 0) != 0) return false;
    store().setInt(key, 1);
    return true;
}

void SceneContainer::load(int levelIndex, float time, bool instant) {
    const LevelAndScene* level = entry(levelIndex);
    if (!level) {
        // Past the last level: the screen that says so, never a scene that does not exist.
        if (NoMoreLevelsCanvas::instance) NoMoreLevelsCanvas::instance->OnShow.invoke();
        OnRunOutOfLevels.invoke();
        return;
    }
    const std::string sceneName = level->SceneName;
    // Set before the loader is looked up, so it changes even when no loader exists. A number
    // without an entry returned above and leaves it as it was.
    currentLevelIndex = levelIndex;
    SceneLoader* loader = SceneLoader::instance;
    if (!loader) {
        engine::Log::error("Level catalogue: there is no SceneLoader in this scene to load \"" + sceneName + "\"");
        return;
    }
    if (instant) loader->StartRoutine(loader->SceneLoadInstant(sceneName));
    else loader->StartRoutine(loader->SceneLoad(sceneName, time));
}

void SceneContainer::LoadLevel(int currentLevel, float time) { load(currentLevel, time, false); }

void SceneContainer::LoadLevelInstant(int currentLevel) { load(currentLevel, 0.0f, true); }

void SceneContainer::LoadScene(const std::string& sceneName, float time) {
    // Set before the load starts, so the flag is already there when the map scene comes up.
    if (sceneName == "MainMenu") mapAskedFor = true;
    SceneLoader* loader = SceneLoader::instance;
    if (!loader) {
        engine::Log::error("Level catalogue: there is no SceneLoader in this scene to load \"" + sceneName + "\"");
        return;
    }
    loader->StartRoutine(loader->SceneLoad(sceneName, time));
}

int SceneContainer::getCurrentDifficulty(int level) const {
    const LevelAndScene* found = entry(level);
    // An unknown level also gives 0, so callers cannot tell it from a level graded 0.
    return found ? found->levelDifficulty : 0;
}

const LevelAndScene* SceneContainer::getSceneData(int levelIndex) const { return entry(levelIndex); }

void SceneContainer::onCreate() {
    // When this component is not the one kept, it stops here and reads neither the catalogue nor
    // the store.
    if (!engine::keepSingleInstance(instance, *this)) return;
    if (LevelNames.empty() && !catalogue.empty()) CatalogueData::read(world(), catalogue, "levels", LevelNames, &catalogueProblems_);
    // Has to follow the catalogue read, because the count walks LevelNames and would be 0 on an
    // empty list.
    LastTimeTokensCount = GetTotalCompletedAchievmentsCount();
    currentLevelIndex = store().getInt("Level", 0);
}

void SceneContainer::onDestroy() {
    // A duplicate being destroyed must not clear the pointer to the instance that was kept.
    if (instance == this) instance = nullptr;
}

HL_REGISTER_OBJECT(SceneContainer, engine::Component) {
    type.field<&SceneContainer::LevelNames>("LevelNames");
    type.field<&SceneContainer::OnRunOutOfLevels>("OnRunOutOfLevels");
    type.field<&SceneContainer::currentLevelIndex>("currentLevelIndex");
    type.field<&SceneContainer::LastTimeTokensCount>("LastTimeTokensCount");
    type.field<&SceneContainer::lastPlayedLevel>("lastPlayedLevel");
    type.field<&SceneContainer::catalogue>("catalogue");
    type.field<&SceneContainer::mapAskedFor>("mapAskedFor");
    // LoadLevel is overloaded, so the cast picks the version without a delay for calls by name.
    type.method<static_cast<void (SceneContainer::*)(int)>(&SceneContainer::LoadLevel)>("LoadLevel");
    type.method<&SceneContainer::LoadLevelInstant>("LoadLevelInstant");
    type.method<&SceneContainer::LoadMenu>("LoadMenu");
}

}  // namespace game
