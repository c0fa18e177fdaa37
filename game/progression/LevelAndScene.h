#pragma once
// One entry of the level catalogue: where the level lives, its number, grade, missions and the
// rules that open it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "game/progression/levelAchievment.h"

namespace game {

struct LevelAndScene {
    HL_RECORD(LevelAndScene)
    std::string SceneName;
    // Regular levels count from 1 in map order; below 1 is a secret level.
    int32_t LevelIndex = 0;
    int32_t levelDifficulty = 0;
    // Tokens (completed missions over the whole game) needed to open the level.
    int32_t TokensTreshold = 0;
    // For a secret level: the "Level" value from which its stamp shows on the map.
    int32_t LevelTreshold = 0;
    // The fewest moves that win the level, as the solver proved it (0: not known); the player
    // sees their moves against it.
    int32_t par = 0;
    std::vector<levelAchievment> levelTasks;
    std::vector<levelAchievment> requiredAchievments;

    // "7 moves · par 6": what the end screen and the map say of a play against par (the moves
    // alone when the level has no par).
    std::string movesAgainstPar(int moves) const;
    bool isAtPar(int moves) const { return par > 0 && moves >= 0 && moves <= par; }
};

}  // namespace game
