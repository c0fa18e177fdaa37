/*
 * Polls the level for the colours its lamps have shown and turns them into a caption and a ring of
 * dots until the mission succeeds or fails. Initialize sets the target and starts update, which
 * waits five frames, reads LevelManager, redraws, then either ends with a result or starts a fresh
 * pass of itself. Those waits ask for no frames, so onUpdate requests them while behind reports
 * unread colours or a win. The two sides share running_ and shownColours_: update writes what it
 * has read, and behind compares that with the level.
 */
#include "game/play/missions/ColorsVizualizer.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <cmath>
#include <numbers>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/colour/GameData.h"
#include "game/play/endscreen/ColorIndicatorCopy.h"
#include "game/play/LevelManager.h"

namespace game {

void ColorsVizualizer::Initialize(const levelAchievment& levAchievment, int level) {
    currentLevel = level;
    // The mission's own number: a level that asks for two colours is done at two, not six.
    const std::string& text = levAchievment.requiredValue;
    int target = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), target);
    // The whole text must parse as a positive number: "2" gives 2, while "", "0" and "2x" all fall
    // back to 6.
    colorsTarget = error == std::errc{} && end == text.data() + text.size() && target > 0 ? target : 6;
    showCount(0);
    running_ = true;
    shownColours_ = 0;
    StartRoutine(update());
}

bool ColorsVizualizer::behind() const {
    if (!running_) return false;
    const LevelManager* level = LevelManager::instance;
    // A win counts as behind even when the counts agree, because update still has to deliver the
    // result; it clears running_ when it does.
    return GameData::Win || (level && level->achievedColors.size() != shownColours_);
}

void ColorsVizualizer::onUpdate() {
    if (behind() && world().time().timeScale > 0.0f) world().requestFrame();
}

void ColorsVizualizer::showCount(size_t colors) {
    if (!TargetLabel) return;
    // Capped at the target, so three colours against a target of two still read "2/2 colours".
    const size_t shown = std::min(colors, static_cast<size_t>(colorsTarget));
    TargetLabel->text = std::to_string(shown) + "/" + std::to_string(colorsTarget) + (colorsTarget == 1 ? " colour" : " colours");
}

engine::Routine ColorsVizualizer::update() {
    // The ring reads what the level check collects, so it asks for no frame of its own
    // (onUpdate asks while the ring is behind the level).
    for (int frame = 0; frame < 5; ++frame) co_await engine::PollNextFrame{};
    const std::vector<int16_t> colors = LevelManager::instance ? LevelManager::instance->getAchievedColors() : std::vector<int16_t>{};
    SetVizualization(colors);
    showCount(colors.size());
    shownColours_ = colors.size();
    // Tested before the win, so a level found won with enough colours completes the mission
    // instead of failing it.
    if (colors.size() >= static_cast<size_t>(colorsTarget)) {
        running_ = false;
        if (ResultTransition) ResultTransition->StartForwardTransition();
        OnCompleted.invoke();
        co_return;
    }
    if (GameData::Win) {
        running_ = false;
        if (ResultTransition) ResultTransition->StartReverseTransition();
        OnFailed.invoke();
        co_return;
    }
    StartRoutine(update());
}

void ColorsVizualizer::SetVizualization(const std::vector<int16_t>& colors) {
    if (colors.empty()) return;
    bool added = false;
    for (const int16_t color : colors)
        if (std::find(recordedColors.begin(), recordedColors.end(), color) == recordedColors.end()) {
            recordedColors.push_back(color);
            added = true;
        }
    if (!added) return;
    if (engine::GameObject* anchor = VizualizationAnchor.get())
        for (size_t i = 0; i < anchor->childCount(); ++i) world().Destroy(*anchor->child(i));
    const float n = static_cast<float>(colors.size());
    // The radius grows with the square root of the count: two colours give about 0.58 of the
    // maximum, six give all of it, and more than six go beyond it.
    const float radius = maxVizualizationRadius * std::sqrt(n / 6.0f);
    for (size_t j = 0; j < colors.size(); ++j) {
        engine::GameObject* dot = ColorIndicatorCopy::make(world(), ColorIndicator.get(), VizualizationAnchor.get(), colors[j]);
        if (!dot) continue;
        // Sine for x and cosine for y start the ring at the top and run clockwise: four colours
        // sit at top, right, bottom and left.
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(j) / n;
        dot->transform().localPosition = {radius * std::sin(angle), radius * std::cos(angle), 0.0f};
    }
}

HL_REGISTER_OBJECT(ColorsVizualizer, engine::Component) {
    type.field<&ColorsVizualizer::ColorIndicator>("ColorIndicator");
    type.field<&ColorsVizualizer::VizualizationAnchor>("VizualizationAnchor");
    type.field<&ColorsVizualizer::maxVizualizationRadius>("maxVizualizationRadius");
    type.field<&ColorsVizualizer::OnCompleted>("OnCompleted");
    type.field<&ColorsVizualizer::OnFailed>("OnFailed");
    type.field<&ColorsVizualizer::ResultTransition>("ResultTransition");
    type.field<&ColorsVizualizer::currentLevel>("currentLevel");
    type.field<&ColorsVizualizer::recordedColors>("recordedColors");
    type.field<&ColorsVizualizer::colorsTarget>("colorsTarget");
    type.field<&ColorsVizualizer::TargetLabel>("TargetLabel");
    type.implements("IRealtimeTask");
}

}  // namespace game
