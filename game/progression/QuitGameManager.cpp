/*
 * Turns the back key into either closing a dialog or a request to leave, then carries out the
 * answer: quitGame saves and exits, stayatGame gives clicks back and reports the choice.
 */
#include "game/progression/QuitGameManager.h"

#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"
#include "game/colour/GameData.h"
#include "game/progression/BackKeyDialog.h"
#include "game/progression/BlurRequest.h"

namespace game {


void QuitGameManager::onUpdate() {
    if (!world().service<engine::Input>().backPressed()) return;
    // Back closes the topmost open dialog first (this one too, when it is open); only with none
    // open does it ask to leave.
    if (BackKeyDialog::CloseTopmost()) return;
    AppQuit();
}

// Clicks are blocked before the event fires, and stayatGame lifts that block. With neither an
// authored call nor a runtime listener on onQuit, nothing could ask the player, so the game quits
// at once.
void QuitGameManager::AppQuit() {
    GameData::RequestClickPermissionChange(*this, false);
    if (!onQuit.persistentCalls().empty() || onQuit.listenerCount() > 0) onQuit.invoke();
    else quitGame();
}

void QuitGameManager::quitGame() {
    // The save has to come before the quit request, so that progress is written out while the
    // world is still running.
    world().service<engine::Store>().save();
    world().quit();
}

void QuitGameManager::stayatGame() {
    GameData::RevertClickPermission(*this);
    onStay.invoke();
}

void QuitGameManager::EnableBlur() { BlurRequest::request(*this, true); }

void QuitGameManager::DisableBlur() { BlurRequest::revert(*this); }

HL_REGISTER_OBJECT(QuitGameManager, engine::Component) {
    type.field<&QuitGameManager::onQuit>("onQuit");
    type.field<&QuitGameManager::onStay>("onStay");
    type.method<&QuitGameManager::AppQuit>("AppQuit");
    type.method<&QuitGameManager::quitGame>("quitGame");
    type.method<&QuitGameManager::stayatGame>("stayatGame");
    type.method<&QuitGameManager::EnableBlur>("EnableBlur");
    type.method<&QuitGameManager::DisableBlur>("DisableBlur");
}

}  // namespace game
