#pragma once
// Loads whole scenes by name behind the scene's closing clip. Once a load has been issued from a
// scene, later requests from it are refused: the scene is on its way out.
#include <string>

#include "engine/object/PerWorld.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"

namespace game {

class SceneLoader : public engine::Component {
    HL_OBJECT(SceneLoader)
public:
    // The newest loader; one per scene.
    static inline engine::PerWorld<SceneLoader*> instance;

    engine::Ref<engine::ClipAnimation> transitionAnim;

    // Waits `time` seconds, plays the closing clip and waits its length, then loads.
    engine::Routine SceneLoad(std::string sceneName, float time);
    // Plays the closing clip without waiting for it and loads at once.
    engine::Routine SceneLoadInstant(std::string sceneName);

    void SceneLoad(const std::string& SceneName);
    void SceneLoadDelay(const std::string& SceneName);
    void SceneLoadDelay(const std::string& SceneName, float delay);

    bool isLoading() const { return sceneLoading; }

    void onCreate() override;
    void onDestroy() override;

private:
    void issue(const std::string& sceneName);
    bool sceneLoading = false;
};

}  // namespace game
