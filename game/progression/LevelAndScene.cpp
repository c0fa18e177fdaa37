#include "game/progression/LevelAndScene.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_RECORD(LevelAndScene) {
    type.field<&LevelAndScene::SceneName>("SceneName");
    type.field<&LevelAndScene::LevelIndex>("LevelIndex");
    type.field<&LevelAndScene::levelDifficulty>("levelDifficulty");
    type.field<&LevelAndScene::TokensTreshold>("TokensTreshold");
    type.field<&LevelAndScene::LevelTreshold>("LevelTreshold");
    type.field<&LevelAndScene::levelTasks>("levelTasks");
    type.field<&LevelAndScene::requiredAchievments>("requiredAchievments");
}

}  // namespace game
