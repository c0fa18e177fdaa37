#include "game/play/PauseCanvas.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/GameData.h"
#include "game/play/LevelManager.h"
#include "game/play/hints/TipsManager.h"

namespace game {


void PauseCanvas::onCreate() { instance = this; }

void PauseCanvas::onStart() { StartRoutine(syncHintCount()); }

void PauseCanvas::onDestroy() {
    // The address is compared before the pointer is used: if the tips manager went first, its
    // event went with it and listenedClose_ must not be followed.
    if (listenedClose_ && TipsManager::instance && &TipsManager::instance->OnCloseTips == listenedClose_)
        listenedClose_->removeListener(closeListener_);
    listenedClose_ = nullptr;
    if (instance == this) instance = nullptr;
}

int PauseCanvas::currentLevel() const { return LevelManager::instance ? LevelManager::instance->currentLevel : 0; }

// Time runs only when both flags are clear, so closing the settings over a paused level leaves it
// at 0.
void PauseCanvas::applyTimeScale() { GameData::TimeScale(world(), paused || heldBySettings ? 0.0f : 1.0f); }

void PauseCanvas::TogglePause() {
    // Once the level is won the pause state no longer changes, in either direction.
    if (GameData::Win) return;
    if (paused) {
        paused = false;
        if (PauseTransition) PauseTransition->StartReverseTransition();
        applyTimeScale();
        GameData::RevertClickPermission(*this);
    } else {
        paused = true;
        if (PauseTransition) PauseTransition->StartForwardTransition();
        applyTimeScale();
        GameData::RequestClickPermissionChange(*this, false);
        // The counter labels stand still with the game's time: they show the count as it is now.
        RefreshHintCount();
    }
}

void PauseCanvas::SettingsOpened() {
    heldBySettings = true;
    applyTimeScale();
}

void PauseCanvas::SettingsClosed() {
    heldBySettings = false;
    applyTimeScale();
}

void PauseCanvas::ClickOff() { GameData::RequestClickPermissionChange(*this, false); }

void PauseCanvas::RevertClisk() { GameData::RevertClickPermission(*this); }

bool PauseCanvas::levelHasHint() const {
    const TipsManager* tips = TipsManager::instance;
    // Either part is enough: a hint may have steps, a final prompt or both.
    return tips && (!tips->currentLevelTips.TipsControllers.empty() || tips->currentLevelTips.SuperPositionTipController);
}

void PauseCanvas::refuseWithoutHint() {
    engine::Log::warning("PauseCanvas: level " + std::to_string(currentLevel()) + " has no hint to show; no hint is spent");
}

void PauseCanvas::AskToShowTips() {
    if (!levelHasHint()) {
        refuseWithoutHint();
        return;
    }
    const engine::Store& store = world().service<engine::Store>();
    const int unlocked = store.getInt("Hint" + std::to_string(currentLevel()), 0);
    if (unlocked == 1) ShowTips();
    // With no hint left there is nothing to confirm: straight to the dialog that says so.
    else if (!showedTips && store.getInt("Hints", 0) < 1) ShowTips();
    else if (!showedTips) OnSolutionConfirm.invoke();
}

void PauseCanvas::ShowTips() {
    // A level without hint data would take the player's hint and show nothing.
    if (!levelHasHint()) {
        refuseWithoutHint();
        return;
    }
    showedTips = true;
    engine::Store& store = world().service<engine::Store>();
    const std::string unlockKey = "Hint" + std::to_string(currentLevel());
    if (store.getInt(unlockKey, 0) != 1) {
        const int hints = store.getInt("Hints", 0);
        if (hints < 1) {
            // Taken back so that AskToShowTips can ask again once the player has a hint to spend.
            showedTips = false;
            OnNoHints.invoke();
            return;
        }
        // With "Hints" at 3 on level 12, the counter becomes 2 and "Hint12" becomes 1; the next
        // call finds that 1 and skips the payment.
        store.setInt("Hints", hints - 1);
        store.setInt(unlockKey, 1);
        RefreshHintCount();
    }
    // The panel opens before the sequence starts: a hint whose steps all hold already closes it
    // again at once.
    if (TipsTransition) TipsTransition->StartForwardTransition();
    if (TipsManager* tips = TipsManager::instance) {
        // The listener is added once for each manager's event, however often the hint is opened,
        // so CloseTips does not pile up. It must be in place before ShowTips below, which may
        // raise the event at once.
        if (listenedClose_ != &tips->OnCloseTips) {
            listenedClose_ = &tips->OnCloseTips;
            closeListener_ = tips->OnCloseTips.addListener([this] { CloseTips(); });
        }
        tips->ShowTips();
    }
    // The hint is followed on the board: a hint asked for from the pause screen resumes the level.
    if (paused) TogglePause();
}

void PauseCanvas::CloseTips() {
    if (TipsTransition) TipsTransition->StartReverseTransition();
}

void PauseCanvas::ReturnToMenu() {
    if (LevelManager::instance) LevelManager::instance->ReturnToMenu();
}

void PauseCanvas::ReloadLevel() {
    if (LevelManager::instance) LevelManager::instance->ReloadLevel();
}

void PauseCanvas::VizualizeTargetColors(const std::vector<int16_t>& colors) {
    // A level won by lamps alone has no target colours: its row (and caption) stays away.
    if (colors.empty() && ColorIndicatorParent) ColorIndicatorParent->SetActive(false);
    if (!ColorIndicator) return;
    // With no colours the loop body does not run, so the unsigned size minus one below cannot
    // wrap.
    for (size_t i = 0; i < colors.size(); ++i) {
        engine::GameObject& dot = world().Instantiate(*ColorIndicator, ColorIndicatorParent.get());
        // Each dot is shifted from its own position by its distance from the middle of the row:
        // with a spacing of 2, three dots move by -2, 0 and 2, and two dots by -1 and 1. A spacing
        // of 0 leaves the dots where they were created.
        if (ColorIndicatorSpacing != 0.0f)
            dot.transform().localPosition.x +=
                (static_cast<float>(i) - static_cast<float>(colors.size() - 1) / 2.0f) * ColorIndicatorSpacing;
        if (auto* colourable = dot.GetComponentInChildren<AColorableObject>(true)) {
            // The row sits on the closed pause screen: the dot takes its colour again when it
            // first shows, from its default.
            colourable->SetDefaultColor(colors[i]);
            colourable->currentColor(colors[i]);
            colourable->UpdateColor();
        }
    }
}

void PauseCanvas::RefreshHintCount() {
    const std::string count = std::to_string(world().service<engine::Store>().getInt("Hints", 0));
    for (const auto& label : HintCountVizualizer)
        if (label) label->text = count;
}

engine::Routine PauseCanvas::syncHintCount() {
    while (true) {
        RefreshHintCount();
        // A poll: the count changes when a hint is taken or earned, each in answer to input,
        // whose frames run it; an idle window need not wake for it.
        co_await engine::PollSeconds{kCountRefreshSeconds};
    }
}

HL_REGISTER_OBJECT(PauseCanvas, engine::Component) {
    type.field<&PauseCanvas::PauseTransition>("PauseTransition");
    type.field<&PauseCanvas::TipsTransition>("TipsTransition");
    type.field<&PauseCanvas::paused>("paused");
    type.field<&PauseCanvas::HintCountVizualizer>("HintCountVizualizer");
    type.field<&PauseCanvas::OnNoHints>("OnNoHints");
    type.field<&PauseCanvas::ColorIndicator>("ColorIndicator");
    type.field<&PauseCanvas::ColorIndicatorParent>("ColorIndicatorParent");
    type.field<&PauseCanvas::ColorIndicatorSpacing>("ColorIndicatorSpacing");
    type.field<&PauseCanvas::OnSolutionConfirm>("OnSolutionConfirm");
    type.field<&PauseCanvas::showedTips>("showedTips");
    type.field<&PauseCanvas::heldBySettings>("heldBySettings");
    type.method<&PauseCanvas::TogglePause>("TogglePause");
    type.method<&PauseCanvas::ClickOff>("ClickOff");
    type.method<&PauseCanvas::RevertClisk>("RevertClisk");
    type.method<&PauseCanvas::AskToShowTips>("AskToShowTips");
    type.method<&PauseCanvas::ShowTips>("ShowTips");
    type.method<&PauseCanvas::CloseTips>("CloseTips");
    type.method<&PauseCanvas::ReturnToMenu>("ReturnToMenu");
    type.method<&PauseCanvas::ReloadLevel>("ReloadLevel");
    type.method<&PauseCanvas::SettingsOpened>("SettingsOpened");
    type.method<&PauseCanvas::SettingsClosed>("SettingsClosed");
}

}  // namespace game
