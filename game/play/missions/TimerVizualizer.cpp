#include "game/play/missions/TimerVizualizer.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/FloatText.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"
#include "game/colour/GameData.h"
#include "game/play/LevelManager.h"
#include "game/progression/SceneContainer.h"

namespace game {

void TimerVizualizer::Initialize(const levelAchievment& levAchievment, int currentLevel) {
    (void)currentLevel;
    const std::string& text = levAchievment.requiredValue;
    float target = 0.0f;
    if (!engine::parseFixedFloat(text, target) || !(target > 0.0f)) {
        // The catalogue check names the condition; here the clock just stays away.
        SceneContainer::isAchievmentCompleted(world().service<engine::Store>(), levAchievment);
        gameObject().SetActive(false);
        return;
    }
    secondsTarget = target;
    if (colorController) {
        colorController->currentColor(ClockColor);
        colorController->UpdateColor();
    }
    if (TargetLabel) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(target));
        TargetLabel->text = std::string("Win in ") + seconds + " s";
    }
    running_ = true;
    StartRoutine(update());
}

namespace {
float levelClock() { return LevelManager::instance ? LevelManager::instance->elapsedTimeValue : 0.0f; }
}  // namespace

bool TimerVizualizer::behind() const {
    if (!running_) return false;
    const float t = levelClock();
    return GameData::Win || t > secondsTarget || std::floor(t) != shownSecond_;
}

void TimerVizualizer::onUpdate() {
    if (behind() && world().time().timeScale > 0.0f) world().requestFrame();
}

engine::Routine TimerVizualizer::update() {
    // The clock reads what the level check moves, so it asks for no frame of its own
    // (onUpdate asks while the face is behind the clock).
    for (int frame = 0; frame < 3; ++frame) co_await engine::PollNextFrame{};
    const float t = levelClock();
    // Judged as the saved mission judges the level's time (at most the limit): a win at exactly
    // the limit is a success here too, and only a clock past it fails.
    if (t <= secondsTarget) {
        if (GameData::Win) {
            running_ = false;
            if (ClockImg) ClockImg->setFillAmount(1.0f - t / secondsTarget);
            if (ResultTransition) ResultTransition->StartForwardTransition();
            OnCompleted.invoke();
            co_return;
        }
        // While the level runs the face moves once a second, like a clock's second hand: moved
        // with every tenth the clock counts, it would redraw the window ten times a second for
        // a change too small to read. The face at the result is exact.
        shownSecond_ = std::floor(t);
        if (ClockImg) ClockImg->setFillAmount(1.0f - shownSecond_ / secondsTarget);
        StartRoutine(update());
        co_return;
    }
    running_ = false;
    if (ClockImg) ClockImg->setFillAmount(0.0f);
    if (ResultTransition) ResultTransition->StartReverseTransition();
    OnFailed.invoke();
}

HL_REGISTER_OBJECT(TimerVizualizer, engine::Component) {
    type.field<&TimerVizualizer::ClockImg>("ClockImg");
    type.field<&TimerVizualizer::OnCompleted>("OnCompleted");
    type.field<&TimerVizualizer::OnFailed>("OnFailed");
    type.field<&TimerVizualizer::ResultTransition>("ResultTransition");
    type.field<&TimerVizualizer::secondsTarget>("secondsTarget");
    type.field<&TimerVizualizer::colorController>("colorController");
    type.field<&TimerVizualizer::ClockColor>("ClockColor");
    type.field<&TimerVizualizer::TargetLabel>("TargetLabel");
    type.implements("IRealtimeTask");
}

}  // namespace game
