#include "game/play/LevelTitle.h"

#include <string>

#include "engine/reflect/TypeBuilder.h"
#include "game/play/LevelManager.h"
#include "game/progression/ParseLevelToString.h"

namespace game {

void LevelTitle::Show(int level) {
    if (NumberText) NumberText->text = NumberPrefix + std::to_string(level);
    if (NameText) NameText->text = ParseLevelToString::instance ? ParseLevelToString::instance->Parse(level) : "???";
}

void LevelTitle::onStart() {
    if (LevelManager::instance) Show(LevelManager::instance->currentLevel);
}

HL_REGISTER_OBJECT(LevelTitle, engine::Component) {
    type.field<&LevelTitle::NumberText>("NumberText");
    type.field<&LevelTitle::NameText>("NameText");
    type.field<&LevelTitle::NumberPrefix>("NumberPrefix");
    type.method<&LevelTitle::Show>("Show");
}

}  // namespace game
