/*
 * Loads the saved level on start. With nothing saved it asks for level 0, and without a catalogue
 * it does nothing.
 */
#include "game/progression/MenuLevelStarter.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"
#include "game/progression/SceneContainer.h"

namespace game {

void MenuLevelStarter::onStart() {
    SceneContainer* catalogue = SceneContainer::instance;
    if (!catalogue) return;
    catalogue->currentLevelIndex = world().service<engine::Store>().getInt("Level", 0);
    catalogue->LoadLevelInstant(catalogue->currentLevelIndex);
}

HL_REGISTER_OBJECT(MenuLevelStarter, engine::Component) {}

}  // namespace game
