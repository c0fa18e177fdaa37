#include "game/progression/ParseLevelToString.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/progression/CatalogueData.h"

namespace game {

ParseLevelToString* ParseLevelToString::instance = nullptr;

std::string ParseLevelToString::Parse(int levelIndex) const {
    for (const IndexAndName& entry : LevelNames)
        if (entry.levelIndex == levelIndex) return entry.LevelName;
    return "???";
}

void ParseLevelToString::onCreate() {
    if (instance && instance != this) {
        world().Destroy(gameObject());
        return;
    }
    if (LevelNames.empty() && !catalogue.empty()) CatalogueData::read(world(), catalogue, "names", LevelNames);
    instance = this;
    engine::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    root->keepAcrossScenes();
}

void ParseLevelToString::onDestroy() {
    if (instance == this) instance = nullptr;
}

HL_REGISTER_OBJECT(ParseLevelToString, engine::Component) {
    type.field<&ParseLevelToString::LevelNames>("LevelNames");
    type.field<&ParseLevelToString::catalogue>("catalogue");
}

}  // namespace game
