/*
 * Gives each missing setting its starting value when the component is created.
 */
#include "game/progression/StoreDefaultsHandler.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"

namespace game {

void StoreDefaultsHandler::onCreate() {
    engine::Store& store = world().service<engine::Store>();
    const std::pair<const char*, int> defaults[] = {
        {"Level", 1}, {"Graphics", 1}, {"Audio", 100}, {"Music", 100}, {"Hints", 1}, {"Tutorial", 0}, {"FPSProfiler", 0},
    };
    // A key that exists keeps its value, zero included: a saved Music of 0 stays 0, while a store
    // without Music gets 100.
    for (const auto& [key, value] : defaults)
        if (!store.hasKey(key)) store.setInt(key, value);
}

HL_REGISTER_OBJECT(StoreDefaultsHandler, engine::Component) {}

}  // namespace game
