#include "game/progression/MenuManager.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiRect.h"
#include "game/colour/GameData.h"
#include "game/presentation/camera/CameraController.h"
#include "game/presentation/HapticFeedback.h"
#include "game/presentation/animation/animationcontroller.h"
#include "game/presentation/audio/audiodata.h"
#include "game/progression/NoMoreLevelsCanvas.h"
#include "game/progression/ParseLevelToString.h"
#include "game/progression/SceneContainer.h"

namespace game {

namespace {

// Accepts null and objects without an animationcontroller, so callers can pass on what place
// returned, or the pathway that level 1 does not have, unchecked.
void play(engine::GameObject* object, const char* transition) {
    if (!object) return;
    if (auto* animation = object->GetComponent<animationcontroller>()) animation->playTransition(transition);
}

}  // namespace

void MenuManager::onCreate() { instance = this; }

void MenuManager::onDestroy() {
    if (instance == this) instance = nullptr;
    // Takes back the click permission that buildPath requested under this object's name.
    GameData::RevertClickPermission(*this);
}

// Heights are local to LevelStampsParent, which buildPath checks before the first call. A missing
// prefab gives null, and the map goes on without that piece.
engine::GameObject* MenuManager::place(const engine::Ref<engine::GameObject>& prefab, float height, const std::string& name) {
    if (!prefab) return nullptr;
    engine::GameObject& copy = world().Instantiate(*prefab, LevelStampsParent.get());
    // Named by level, so tools and tests can find a stamp the way a player does.
    copy.setName(name);
    copy.transform().localPosition = {0.0f, height, 0.0f};
    return &copy;
}

void MenuManager::onStart() {
    instance = this;
    engine::Store& store = world().service<engine::Store>();
    SceneContainer* catalogue = SceneContainer::instance;
    const int progress = store.getInt("Level", 0);
    if (catalogue) {
        catalogue->currentLevelIndex = progress;
        // A store that names a level the catalogue does not have (an old save, a level taken
        // out) selects the last level there is, so the map never offers nothing to play.
        if (!catalogue->getSceneData(progress)) {
            int last = 0;
            for (const LevelAndScene& entry : catalogue->LevelNames)
                if (entry.LevelIndex >= 1 && entry.LevelIndex <= progress) last = std::max(last, entry.LevelIndex);
            if (last >= 1) catalogue->currentLevelIndex = last;
        }
        if (currentLevelVizualizer) currentLevelVizualizer->updateText(catalogue->currentLevelIndex);
    }
    if (CameraController* camera = CameraController::instance) camera->StartRoutine(camera->setPreset(dimensionPreset::_Menu));
    drawLasers();
    buildPath();
    applyDecorations();
    if (!catalogue) return;
    int offered = catalogue->currentLevelIndex;
    if (catalogue->getSceneData(offered) && !catalogue->IsAccessible(offered)) {
        // The frontier may still want tokens: the play button offers the highest open level.
        int open = 0;
        for (const LevelAndScene& entry : catalogue->LevelNames)
            if (entry.LevelIndex >= 1 && entry.LevelIndex < offered && catalogue->IsAccessible(entry.LevelIndex))
                open = std::max(open, entry.LevelIndex);
        if (open >= 1) {
            offered = open;
            for (const auto& stamp : LevelStampsList)
                if (stamp && stamp->levelToLoad == open) stamp->SelectLevel();
        }
    }
    // Back from a replay the view opens on the level just played, while Play goes on with the
    // newest level (a tap on the stamp in view replays it): the stamp says it was played last,
    // so the view and the play panel do not seem to disagree.
    const int played = catalogue->lastPlayedLevel;
    if (played != 0 && played != offered)
        for (const auto& stamp : LevelStampsList)
            if (stamp && stamp->levelToLoad == played) stamp->ShowLastPlayed(true);
}

void MenuManager::drawLasers() {
    for (const MenuLaser& beam : lasers) {
        Laser* laser = beam.VizualizingLaser.get();
        if (!laser || !beam.LaserStartPoint || !beam.LaserEndPoint) continue;
        const engine::Vec2 start = beam.LaserStartPoint->transform().position().xy();
        const engine::Vec2 end = beam.LaserEndPoint->transform().position().xy();
        laser->DrawLaser(LasersMath::getCurvePoints(start, end, beam.Normalize));
        laser->Spawn();
        if (!beam.vizualizePoints || !JointPointPrefab) continue;
        // The joints join the laser's colour controller, and the UpdateColor call after the loop
        // then gives them the beam's colour. Without a controller they keep the prefab's.
        for (const engine::Vec3 at : {beam.LaserStartPoint->transform().position(), beam.LaserEndPoint->transform().position()}) {
            engine::GameObject& joint = world().Instantiate(*JointPointPrefab, at, {0.0f, 0.0f, 0.0f});
            auto* colour = joint.GetComponent<AColorableObject>();
            if (colour && laser->ColorController) laser->ColorController->associatedObjects.emplace_back(colour);
        }
        if (laser->ColorController) laser->ColorController->UpdateColor();
    }
}

void MenuManager::addMissions(LevelStamp& stamp, const LevelAndScene& entry) {
    for (const levelAchievment& task : entry.levelTasks) {
        if (!task.AchievmentPrefab) continue;
        engine::GameObject& icon = world().Instantiate(*task.AchievmentPrefab, stamp.AchievmentsTransform.get());
        auto* mission = icon.GetComponent<LevelMission>();
        if (!mission) continue;
        // The record goes in first because InitializeAchievment reads the required value from it.
        mission->me = task;
        mission->InitializeAchievment();
        if (stamp.AchievmentsSpacing != 0.0f)
            if (auto* rect = icon.GetComponent<engine::UiRect>())
                rect->setAnchoredPosition({static_cast<float>(stamp.Achievments.size()) * stamp.AchievmentsSpacing, 0.0f});
        stamp.Achievments.emplace_back(mission);
    }
    // The arc of marks depends on the number of missions, so the list has to be complete before
    // the marks are built, and the marks must exist before they are checked.
    stamp.InitializeAchievments();
    stamp.CheckAchievments();
}

// The path as it is laid out: one row per level from the bottom, and a secret stamp inserting
// rows of its own beside the level it hangs from, which pushes every row above it up. A pathway
// that has to reach round a secret stamp is drawn long.
struct MenuManager::PathLayout {
    struct Insertion {
        float key;     // the level (plus the secrets already there) the rows go in after
        float height;  // in rows
    };
    int progress = 0;
    float lastLevel = 0.0f;
    std::vector<Insertion> insertions;
    std::vector<float> longPathways;  // rows whose pathway is drawn long

    // Rows the secret stamps have inserted at or below `key`.
    float secretRowsUpTo(float key) const {
        float sum = 0.0f;
        for (const Insertion& insertion : insertions)
            if (insertion.key <= key) sum += insertion.height;
        return sum;
    }
    // Secret stamps already hanging beside exactly `key`: the next one stacks above them.
    int secretsAt(float key) const {
        int count = 0;
        for (const Insertion& insertion : insertions)
            if (insertion.key == key) ++count;
        return count;
    }
    bool isLongPathway(float row) const {
        return std::any_of(longPathways.begin(), longPathways.end(), [&](float mark) { return std::fabs(mark - row) < 0.1f; });
    }
};

void MenuManager::buildPath() {
    SceneContainer* catalogue = SceneContainer::instance;
    if (!catalogue || !LevelStampsParent) return;
    GameData::RequestClickPermissionChange(*this, true);
    PathLayout layout;
    layout.progress = world().service<engine::Store>().getInt("Level", 0);
    // The last level is the highest regular one: a secret whose key is the last level is listed
    // after it, and must not end the path at its own (negative) number.
    for (const LevelAndScene& entry : catalogue->LevelNames)
        layout.lastLevel = std::max(layout.lastLevel, static_cast<float>(entry.LevelIndex));
    for (const LevelAndScene& entry : catalogue->LevelNames) {
        if (entry.LevelIndex >= 1)
            placeLevelStamp(*catalogue, entry, layout);
        else
            placeSecretStamp(*catalogue, entry, layout);
    }
    placePathEnd(layout);
    measureScrollRange(layout);
    const float openAt = openingHeight(*catalogue);
    StartRoutine(EarnedTokens());
    startScrollFromTheBottom(openAt);
}

void MenuManager::placeLevelStamp(SceneContainer& catalogue, const LevelAndScene& entry, PathLayout& layout) {
    const int n = entry.LevelIndex;
    const float level = static_cast<float>(n);
    const float row = layout.secretRowsUpTo(level) + level - 1.0f;
    engine::GameObject* stampObject = place(LevelStampPrefab, row * kRow, "Stamp" + std::to_string(n));
    LevelStamp* stamp = stampObject ? stampObject->GetComponent<LevelStamp>() : nullptr;
    if (!stamp) {
        engine::Log::error("MenuManager: LevelStampPrefab has no LevelStamp; the map has no stamp for level " + std::to_string(n));
        return;
    }
    stamp->Initialize(n, entry.levelDifficulty, entry.TokensTreshold);
    LevelStampsList.emplace_back(stamp);
    engine::GameObject* pathway = nullptr;
    if (n >= 2)
        pathway = place(layout.isLongPathway(level) ? LongPathWayPrefab : PathWayPrefab, row * kRow - kRow * 0.5f,
                        "Pathway" + std::to_string(n));
    if (n == layout.progress) play(pathway, "CurrentPathway");
    addMissions(*stamp, entry);
    if (catalogue.IsFirstTimeAccessible(n)) {
        play(pathway, "FirstTimeAccess");
        stamp->SetAccessible();
        firstTimeAccessedLevels.push_back(n);
    } else {
        const bool open = catalogue.IsAccessible(n);
        play(pathway, open ? "Active" : "Inactive");
        stamp->SetState(open);
    }
    if (n == catalogue.currentLevelIndex)
        for (const auto& other : LevelStampsList)
            if (other && other->levelToLoad == n) other->SelectLevel();
}

void MenuManager::placeSecretStamp(SceneContainer& catalogue, const LevelAndScene& entry, PathLayout& layout) {
    const int n = entry.LevelIndex;
    if (entry.levelTasks.empty()) {
        engine::Log::error("MenuManager: secret level " + std::to_string(n) +
                           " has no missions; its first mission is the one that reveals it, so it has no stamp");
        return;
    }
    const bool found = catalogue.isAchievmentCompleted(entry.levelTasks.front());
    if (!found && layout.progress < entry.LevelTreshold) return;
    // A found secret hangs beside the level at which it was found; one still to find waits at the
    // frontier itself, "Level": past the last level the selection stands on the last stamp, but
    // secrets waiting there are set after it, not around it.
    const float anchor = found ? static_cast<float>(world().service<engine::Store>().getInt("LevelCompleted" + std::to_string(n), 0))
                               : static_cast<float>(layout.progress);
    const bool pastTheLastLevel = (found ? anchor : static_cast<float>(layout.progress)) > layout.lastLevel;
    const float stacked = static_cast<float>(layout.secretsAt(anchor));
    layout.insertions.push_back({stacked + anchor, kSecretRows});
    const float rowsBelow = layout.secretRowsUpTo(stacked + anchor);
    if (!pastTheLastLevel)
        layout.longPathways.push_back(stacked + anchor);
    else if (static_cast<int>(stacked) % 2 == 0)
        layout.longPathways.push_back(rowsBelow + anchor + stacked);
    const float row = rowsBelow + (pastTheLastLevel ? anchor : stacked + anchor) + 0.25f - 2.0f;

    engine::GameObject* stampObject = place(SecretLevelStampPrefab, row * kRow, "SecretStamp" + std::to_string(n));
    LevelStamp* stamp = stampObject ? stampObject->GetComponent<LevelStamp>() : nullptr;
    if (!stamp) return;
    stamp->Initialize(n, entry.levelDifficulty, entry.TokensTreshold);
    LevelStampsList.emplace_back(stamp);
    addMissions(*stamp, entry);
    if (catalogue.IsFirstTimeAccessible(n)) {
        play(stampObject, "FirstTimeAccess");
        if (!found) play(stampObject, "CurrentPathway");
        stamp->SetAccessible();
        firstTimeAccessedLevels.push_back(n);
    } else if (catalogue.IsAccessible(n)) {
        play(stampObject, "Active");
        if (!found) play(stampObject, "CurrentPathway");
        stamp->SetState(true);
    } else {
        play(stampObject, "Inactive");
        stamp->SetState(false);
    }
}

void MenuManager::placePathEnd(const PathLayout& layout) {
    const float endRow = layout.secretRowsUpTo(std::numeric_limits<float>::max()) + layout.lastLevel;
    place(EndStampPrefab, endRow * kRow, "EndStamp");
    // A secret hanging above the last level: the first long pathway past it leads there, unless it
    // is the final pathway's own row, which is then drawn long.
    bool finalLong = false;
    for (const float mark : layout.longPathways) {
        if (mark < layout.lastLevel + 1.0f) continue;
        if (std::fabs(mark - (endRow + 1.0f)) < 0.1f) {
            finalLong = true;
            continue;
        }
        engine::GameObject* extra = place(LongPathWayPrefab, (mark - 1.0f) * kRow - kRow * 0.5f, "SecretPathway");
        play(extra, "CurrentPathway");
        play(extra, "Active");
        break;
    }
    engine::GameObject* finalPathway = place(finalLong ? LongPathWayPrefab : PathWayPrefab, endRow * kRow - kRow * 0.5f, "FinalPathway");
    if (static_cast<float>(layout.progress) > layout.lastLevel) {
        play(finalPathway, "CurrentPathway");
        play(finalPathway, "Active");
    } else {
        play(finalPathway, "Inactive");
    }
}

void MenuManager::measureScrollRange(const PathLayout& layout) {
    const float progress = static_cast<float>(layout.progress);
    const float secretRows = std::nearbyint(layout.secretRowsUpTo(std::numeric_limits<float>::max()) + 0.1f);
    const float secretRowsBelowFrontier = layout.secretRowsUpTo(progress);
    // The path is drawn a little above the view's centre (the play panel covers the bottom), so
    // the top of the range is one row higher than the frontier rule alone would give: past the
    // last level the end stamp comes clear of the top bar.
    // The range reaches a few rows past the frontier, so the closed levels ahead (and what
    // they need) can be looked at: on the first visits the map can be dragged, as its
    // first-run card says.
    const float topRow = std::min(layout.lastLevel + secretRows - 1.0f,
                                  progress + std::nearbyint(secretRowsBelowFrontier + 0.1f) + kLookAheadRows);
    MaxHeight = (topRow > 3.0f ? topRow : 3.0f) * kRow;
    frontierHeight_ = (secretRowsBelowFrontier + progress - 1.0f) * kRow;
}

float MenuManager::openingHeight(const SceneContainer& catalogue) const {
    // Back from a level, the view opens on the stamp of the level just played.
    float openAt = frontierHeight_;
    if (catalogue.lastPlayedLevel != 0)
        for (const auto& stamp : LevelStampsList)
            if (stamp && stamp->levelToLoad == catalogue.lastPlayedLevel) openAt = stamp->transform().localPosition.y;
    return openAt;
}

void MenuManager::startScrollFromTheBottom(float openAt) {
    if (!DragControllerTR) return;
    MoveWithDirection* movement = DragControllerMovement.get();
    if (movement) {
        movement->leftLimit = 850.0f;
        movement->rightLimit = MaxHeight + 5.0f;
    }
    engine::Transform& handle = DragControllerTR->transform();
    handle.localPosition.y = MaxHeight;
    MaxHeight = handle.position().y;
    handle.localPosition.y = 805.0f;
    MinHeight = handle.position().y;
    const float target = movement ? std::clamp(openAt, movement->leftLimit, movement->rightLimit) : openAt;
    // The view starts at the bottom of the range and sweeps up to the row it opens on.
    handle.localPosition.y = movement ? movement->leftLimit : 850.0f;
    if (CameraTr) {
        engine::Vec3 at = CameraTr->transform().position();
        at.y = handle.position().y;
        CameraTr->transform().setPosition(at);
    }
    world().service<engine::TweenManager>().moveLocalY(*DragControllerTR, target, 0.2f);
}

void MenuManager::applyDecorations() {
    SceneContainer* catalogue = SceneContainer::instance;
    if (!catalogue) return;
    const engine::Store& store = world().service<engine::Store>();
    for (const MenuDec& group : decorations) {
        // A group's condition is tested through a temporary mission record, so decorations and
        // missions share one comparison.
        levelAchievment condition;
        condition.MonitoringStoreKey = group.MonitoringStoreKey;
        condition.monitoringData = group.monitoringData;
        condition.comparingType = group.comparingType;
        condition.requiredValue = group.requiredValue;
        const bool active = catalogue->IsAccessible(group.requiredLevel) && SceneContainer::conditionHolds(store, condition, false);
        const bool firstTime = std::find(firstTimeAccessedLevels.begin(), firstTimeAccessedLevels.end(), group.requiredLevel) !=
                               firstTimeAccessedLevels.end();
        for (const auto& decoration : group.Decorations) {
            if (!decoration) continue;
            // Inactive wins over first-time: a group whose level has just opened stays dark while
            // its saved value does not meet the condition.
            if (!active) decoration->SetInActiveColor();
            else if (firstTime) decoration->SetFirstTimeColor();
            else decoration->SetActiveColor();
        }
    }
}

engine::Routine MenuManager::EarnedTokens() {
    SceneContainer* catalogue = SceneContainer::instance;
    if (!catalogue) co_return;
    const int count = catalogue->GetTotalCompletedAchievmentsCount();
    const int delta = count - catalogue->LastTimeTokensCount;
    // Stored before the animation starts, so leaving the map halfway does not show the same tokens
    // as new again.
    catalogue->LastTimeTokensCount = count;
    if (delta <= 0) {
        if (currentTokensText) currentTokensText->text = std::to_string(count);
        co_return;
    }
    if (currentTokensText) currentTokensText->text = std::to_string(count - delta);
    if (deltaTokensText) deltaTokensText->text = "+" + std::to_string(delta);
    if (earnedTokensTransition) earnedTokensTransition->begin();
    co_await engine::Seconds{3.0f};
    // From 5 to 8 tokens the text shows 5 with "+3", waits three seconds, then counts 6, 7, 8. The
    // steps share one second, however many there are.
    for (int i = 1; i <= delta; ++i) {
        if (currentTokensText) currentTokensText->text = std::to_string(count - delta + i);
        co_await engine::Seconds{1.0f / static_cast<float>(delta)};
    }
}

void MenuManager::onUpdate() {
    if (++frameCount < 3) return;
    frameCount = 0;
    if (!CameraTr || !DragControllerTR) return;
    const engine::Vec3 at = CameraTr->transform().position();
    engine::Vec3 to = at;
    to.y = DragControllerTR->transform().position().y;
    // A camera already where the map is stays put: a tween to where it stands would keep an
    // idle map stepping.
    if (to.y == at.y) return;
    world().service<engine::TweenManager>().move(*CameraTr, to, 3.0f * world().time().deltaTime);
}

// Without a movement component or a provider the map counts as still, so taps go through.
bool MenuManager::isScrolling() const {
    const MoveWithDirection* movement = DragControllerMovement.get();
    // Gliding against the end of the range moves nothing, so it does not hold taps back.
    return movement && movement->provider && movement->provider->direction() != 0.0f &&
           std::fabs(movement->myMoveDirection) > 1e-3f;
}

void MenuManager::SelectLevel(int levelIndex) { StartRoutine(selectLevel(levelIndex)); }

engine::Routine MenuManager::selectLevel(int levelIndex) {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    // Checked after the wait, not before: when the same tap has also started a level, the late
    // selection must not overwrite anything.
    if (alreadyLoading) co_return;
    if (SceneContainer::instance) SceneContainer::instance->currentLevelIndex = levelIndex;
    if (currentLevelVizualizer) currentLevelVizualizer->updateText(levelIndex);
    // Only the other stamps are handled here; the chosen one started its own transition in
    // LevelStamp::SelectLevel.
    for (const auto& stamp : LevelStampsList)
        if (stamp && stamp->levelToLoad != levelIndex) stamp->DeselectLevel();
}

void MenuManager::NextLevel() {
    if (alreadyLoading || !SceneContainer::instance) return;
    const int selected = SceneContainer::instance->currentLevelIndex;
    // Only a level the catalogue knows can be refused as closed; an unknown index goes on to
    // LoadLevel.
    if (SceneContainer::instance->getSceneData(selected) && !SceneContainer::instance->IsAccessible(selected)) {
        ShowClosedReason(selected);
        return;
    }
    SceneContainer::instance->LoadLevel(SceneContainer::instance->currentLevelIndex, 0.2f);
    alreadyLoading = true;
}

// Does not test access itself: LevelStamp::PlayLevel calls it for open stamps and ShowClosedReason
// for the rest.
void MenuManager::StartLevel(int levelIndex) {
    if (alreadyLoading || !SceneContainer::instance) return;
    if (currentLevelVizualizer) currentLevelVizualizer->updateText(levelIndex);
    SceneContainer::instance->LoadLevel(levelIndex, 0.2f);
    alreadyLoading = true;
}

// Rows are told apart by their tip transition. The others get their flag cleared as well as their
// bubble closed, so that their next tap opens the tip again.
void MenuManager::ToggleTip(DoubleSideClickTransition* toggling, bool state) {
    for (const auto& mission : AchievmentsList) {
        if (!mission || mission->TipTransition.get() == toggling) continue;
        mission->currentTipState = false;
        if (mission->TipTransition) mission->TipTransition->StartReverseTransition();
    }
    if (!toggling) return;
    if (state) toggling->StartForwardTransition();
    else toggling->StartReverseTransition();
}

void MenuManager::EndStampTapped() {
    SceneContainer* catalogue = SceneContainer::instance;
    if (!catalogue || isScrolling()) return;
    int last = 0;
    for (const LevelAndScene& entry : catalogue->LevelNames) last = std::max(last, entry.LevelIndex);
    if (world().service<engine::Store>().getInt("Level", 0) > last) {
        if (NoMoreLevelsCanvas::instance) NoMoreLevelsCanvas::instance->Show();
        return;
    }
    if (AudioDataNamespace::audiodata::instance) AudioDataNamespace::audiodata::instance->playAudio("Error");
    HapticFeedback::error(world());
    showReason("Win every level to reach the end of the path");
}

void MenuManager::showReason(const std::string& reason) {
    if (!closedReasonText) return;
    closedReasonText->text = reason;
    if (closedReasonPanel) closedReasonPanel->SetActive(true);
    StartRoutine(clearClosedReason(++closedReasonShown_));
}

void MenuManager::ShowClosedReason(int levelIndex) {
    if (AudioDataNamespace::audiodata::instance) AudioDataNamespace::audiodata::instance->playAudio("Error");
    HapticFeedback::error(world());
    SceneContainer* catalogue = SceneContainer::instance;
    if (!closedReasonText || !catalogue) return;
    const LevelAndScene* entry = catalogue->getSceneData(levelIndex);
    const int tokens = catalogue->GetTotalCompletedAchievmentsCount();
    const int progress = world().service<engine::Store>().getInt("Level", 0);
    std::string reason;
    if (entry && tokens < entry->TokensTreshold)
        reason = "Earn " + std::to_string(entry->TokensTreshold - tokens) + " more " +
                 (entry->TokensTreshold - tokens == 1 ? "star" : "stars") + " to open this level";
    else if (levelIndex >= 1 && progress < levelIndex)
        reason = "Win level " + std::to_string(levelIndex - 1) + " to open this level";
    else
        reason = "This level is still closed";
    showReason(reason);
}

engine::Routine MenuManager::clearClosedReason(int shown) {
    co_await engine::Seconds{2.5f};
    if (shown != closedReasonShown_ || !closedReasonText) co_return;
    closedReasonText->text.clear();
    if (closedReasonPanel) closedReasonPanel->SetActive(false);
}

HL_REGISTER_OBJECT(MenuManager, engine::Component) {
    type.field<&MenuManager::currentLevelVizualizer>("currentLevelVizualizer");
    type.field<&MenuManager::lasers>("lasers");
    type.field<&MenuManager::JointPointPrefab>("JointPointPrefab");
    type.field<&MenuManager::LevelStampsParent>("LevelStampsParent");
    type.field<&MenuManager::LevelStampPrefab>("LevelStampPrefab");
    type.field<&MenuManager::SecretLevelStampPrefab>("SecretLevelStampPrefab");
    type.field<&MenuManager::PathWayPrefab>("PathWayPrefab");
    type.field<&MenuManager::LongPathWayPrefab>("LongPathWayPrefab");
    type.field<&MenuManager::EndStampPrefab>("EndStampPrefab");
    type.field<&MenuManager::CameraTr>("CameraTr");
    type.field<&MenuManager::DragControllerTR>("DragControllerTR");
    type.field<&MenuManager::DragControllerMovement>("DragControllerMovement");
    type.field<&MenuManager::MaxHeight>("MaxHeight");
    type.field<&MenuManager::MinHeight>("MinHeight");
    type.field<&MenuManager::LevelStampsList>("LevelStampsList");
    type.field<&MenuManager::AchievmentsList>("AchievmentsList");
    type.field<&MenuManager::decorations>("decorations");
    type.field<&MenuManager::currentTokensText>("currentTokensText");
    type.field<&MenuManager::deltaTokensText>("deltaTokensText");
    type.field<&MenuManager::earnedTokensTransition>("earnedTokensTransition");
    type.field<&MenuManager::firstTimeAccessedLevels>("firstTimeAccessedLevels");
    type.field<&MenuManager::alreadyLoading>("alreadyLoading");
    type.field<&MenuManager::frameCount>("frameCount");
    type.field<&MenuManager::closedReasonText>("closedReasonText");
    type.field<&MenuManager::closedReasonPanel>("closedReasonPanel");
    type.method<&MenuManager::NextLevel>("NextLevel");
    type.method<&MenuManager::EndStampTapped>("EndStampTapped");
}

}  // namespace game
