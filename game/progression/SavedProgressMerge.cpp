#include "game/progression/SavedProgressMerge.h"

namespace game {

engine::StoreMergeRules savedProgressMergeRules() {
    using Rule = engine::StoreMergeRule;
    engine::StoreMergeRules rules;
    // Progress never goes back: the better of the two values.
    rules.add("Level", Rule::Highest)
        .add("LevelCompleted#", Rule::Highest)
        .add("Level#AchieveColorsCount", Rule::Highest)
        .add("LevelTime#", Rule::Lowest)
        .add("MaxLevelTime#", Rule::Highest)
        .add("LevelMoves#", Rule::Lowest)
        .add("NoHint#", Rule::Highest)
        .add("Hint#", Rule::Highest)
        .add("Accessible#", Rule::Highest)
        .add("Achievment*", Rule::Highest)
        .add("Tutorial", Rule::Highest)
        .add("FirstAdShowed", Rule::Highest)
        // Spent and earned, or counted: both windows' changes add up.
        .add("Hints", Rule::Changes)
        .add("Attempts#", Rule::Changes)
        // Levels made and shared in the editor, one code a line: both windows' levels stay.
        .add("MyLevels", Rule::Lines)
        // Settings take the newest write; so does every key not named here.
        .add("Graphics", Rule::Newest)
        .add("Audio", Rule::Newest)
        .add("Music", Rule::Newest)
        .add("FPSProfiler", Rule::Newest)
        .add("ColorBlind", Rule::Newest);
    return rules;
}

}  // namespace game
