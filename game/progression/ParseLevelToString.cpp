/*
 * Looks up level names in a list that is filled once, at creation, from the scene or the data
 * table.
 */
#include "game/progression/ParseLevelToString.h"

#include "engine/object/SingleInstance.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/progression/CatalogueData.h"

namespace game {


// The first entry wins when a number is listed twice.
std::string ParseLevelToString::Parse(int levelIndex) const {
    for (const IndexAndName& entry : LevelNames)
        if (entry.levelIndex == levelIndex) return entry.LevelName;
    return "???";
}

void ParseLevelToString::onCreate() {
    // A component refused as a duplicate stops here and reads no table.
    if (!engine::keepSingleInstance(instance, *this)) return;
    if (LevelNames.empty() && !catalogue.empty()) CatalogueData::read(world(), catalogue, "names", LevelNames);
}

void ParseLevelToString::onDestroy() {
    // A duplicate being destroyed must not clear the surviving instance.
    if (instance == this) instance = nullptr;
}

HL_REGISTER_OBJECT(ParseLevelToString, engine::Component) {
    type.field<&ParseLevelToString::LevelNames>("LevelNames");
    type.field<&ParseLevelToString::catalogue>("catalogue");
}

}  // namespace game
