/*
 * Runs scene changes as coroutines that end in issue, which sets the loading flag and asks the
 * world for the scene. The flag is never cleared here, so once a load is issued, either coroutine
 * ends at once when started again.
 */
#include "game/progression/SceneLoader.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"

namespace game {


void SceneLoader::issue(const std::string& sceneName) {
    sceneLoading = true;
    // Another window may have won levels meanwhile: the map shows them.
    if (sceneName == "MainMenu")
        if (auto* store = world().findService<engine::Store>()) store->reload();
    world().loadSceneAsync(sceneName);
}

// The name is taken by value because the coroutine outlives the call; a reference could dangle
// after the first wait.
engine::Routine SceneLoader::SceneLoad(std::string sceneName, float time) {
    if (sceneLoading) co_return;
    co_await engine::Seconds{time};
    if (sceneName.empty()) co_return;
    if (!transitionAnim) {
        issue(sceneName);
        co_return;
    }
    transitionAnim->play();
    co_await engine::Seconds{transitionAnim->clipLength(transitionAnim->defaultClip)};
    issue(sceneName);
}

engine::Routine SceneLoader::SceneLoadInstant(std::string sceneName) {
    if (sceneLoading || sceneName.empty()) co_return;
    if (transitionAnim) transitionAnim->play();
    issue(sceneName);
}

void SceneLoader::SceneLoad(const std::string& SceneName) { StartRoutine(SceneLoadInstant(SceneName)); }

// Unlike the one-argument SceneLoad, this waits for the closing clip to finish, even with no
// delay.
void SceneLoader::SceneLoadDelay(const std::string& SceneName) { StartRoutine(SceneLoad(SceneName, 0.0f)); }

void SceneLoader::SceneLoadDelay(const std::string& SceneName, float delay) { StartRoutine(SceneLoad(SceneName, delay)); }

void SceneLoader::onCreate() { instance = this; }

void SceneLoader::onDestroy() {
    // A newer loader may already have taken the pointer, and it must stay.
    if (instance == this) instance = nullptr;
}

HL_REGISTER_OBJECT(SceneLoader, engine::Component) {
    type.field<&SceneLoader::transitionAnim>("transitionAnim");
    type.method<static_cast<void (SceneLoader::*)(const std::string&)>(&SceneLoader::SceneLoad)>("SceneLoad");
    type.method<static_cast<void (SceneLoader::*)(const std::string&)>(&SceneLoader::SceneLoadDelay)>("SceneLoadDelay");
}

}  // namespace game
