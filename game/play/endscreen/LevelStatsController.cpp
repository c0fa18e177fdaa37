/*
 * Shows a level's name and grade from its number. The text form only parses and hands over to the
 * int form, which asks ParseLevelToString for the name and SceneContainer for the difficulty.
 */
#include "game/play/endscreen/LevelStatsController.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/progression/ParseLevelToString.h"
#include "game/progression/SceneContainer.h"

namespace game {

void LevelStatsController::updateText(const std::string& levelIndex) {
    int level = 0;
    auto [end, error] = std::from_chars(levelIndex.data(), levelIndex.data() + levelIndex.size(), level);
    // from_chars stops at the first character it cannot use, so the end check is what rejects
    // "12a". Empty or out-of-range text sets the error; in each case the earlier display stays.
    if (error != std::errc{} || end != levelIndex.data() + levelIndex.size()) {
        engine::Log::warning("LevelStatsController: \"" + levelIndex + "\" is not a level number");
        return;
    }
    updateText(level);
}

void LevelStatsController::updateText(int levelIndex) {
    if (AffectedText) AffectedText->text = ParseLevelToString::instance ? ParseLevelToString::instance->Parse(levelIndex) : "???";
    // Every bubble is reset first, or a lower grade would leave bubbles lit from a higher one.
    for (const auto& bubble : DifficultyBubbles)
        if (bubble) bubble->color = DefaulColor;
    const int difficulty = SceneContainer::instance ? SceneContainer::instance->getCurrentDifficulty(levelIndex) : 0;
    // A negative grade leaves the row unlit. The empty check also keeps size() - 1 below from
    // wrapping round.
    if (difficulty < 0 || DifficultyColors.empty() || DifficultyBubbles.empty()) return;
    // A grade beyond the authored row lights the whole row in the last colour rather than
    // reaching past either array.
    const size_t colour = std::min(static_cast<size_t>(difficulty), DifficultyColors.size() - 1);
    // Grades count from 0, so grade 2 lights three bubbles, all in colour 2. Grade 7 with three
    // colours and five bubbles lights all five in colour 2.
    const size_t lit = std::min(static_cast<size_t>(difficulty) + 1, DifficultyBubbles.size());
    for (size_t i = 0; i < lit; ++i)
        if (DifficultyBubbles[i]) DifficultyBubbles[i]->color = DifficultyColors[colour];
}

HL_REGISTER_OBJECT(LevelStatsController, engine::Component) {
    type.field<&LevelStatsController::AffectedText>("AffectedText");
    type.field<&LevelStatsController::colorController>("colorController");
    type.field<&LevelStatsController::DifficultyBubbles>("DifficultyBubbles");
    type.field<&LevelStatsController::DifficultyColors>("DifficultyColors");
    type.field<&LevelStatsController::DefaulColor>("DefaulColor");
    type.implements("IStatController");
}

}  // namespace game
