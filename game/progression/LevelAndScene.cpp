/*
 * Registers a catalogue entry's fields with reflection and words a play's move count for display.
 */
#include "game/progression/LevelAndScene.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(LevelAndScene) {
    type.field<&LevelAndScene::SceneName>("SceneName");
    type.field<&LevelAndScene::LevelIndex>("LevelIndex");
    type.field<&LevelAndScene::levelDifficulty>("levelDifficulty");
    type.field<&LevelAndScene::TokensTreshold>("TokensTreshold");
    type.field<&LevelAndScene::LevelTreshold>("LevelTreshold");
    type.field<&LevelAndScene::par>("par");
    type.field<&LevelAndScene::levelTasks>("levelTasks");
    type.field<&LevelAndScene::requiredAchievments>("requiredAchievments");
}

// Only a count of exactly 1 takes the singular. A par of 0 means unknown and drops the second
// half, so one move without a par reads "1 move".
std::string LevelAndScene::movesAgainstPar(int moves) const {
    std::string text = std::to_string(moves) + (moves == 1 ? " move" : " moves");
    // U+00B7, a middle dot: the interface font holds Latin-1.
    if (par > 0) text += " \u00b7 par " + std::to_string(par);
    return text;
}

}  // namespace game
