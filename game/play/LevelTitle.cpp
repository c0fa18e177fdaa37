#include "game/play/LevelTitle.h"

#include <string>

#include "engine/reflect/TypeBuilder.h"
#include "game/play/LevelManager.h"
#include "game/progression/ParseLevelToString.h"

namespace game {

void LevelTitle::Show(int level) {
    // A level made in the editor (or opened from a code) is no level of the catalogue.
    if (const LevelManager* manager = LevelManager::instance; manager && !manager->savesProgress) {
        if (NumberText) NumberText->text = "A made level";
        if (NameText) NameText->text = manager->levelName.empty() ? std::string("Untitled") : manager->levelName;
        return;
    }
    // Secret levels are numbered below 1 only to keep them off the path; the player sees no number.
    if (NumberText) NumberText->text = level >= 1 ? NumberPrefix + std::to_string(level) : "Secret level";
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
