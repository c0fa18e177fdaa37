#include "game/progression/GameStart.h"

#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/QualitySettings.h"
#include "engine/store/Store.h"
#include "game/progression/QuitGameManager.h"

#if __has_include("game/presentation/PostProcessingManager.h")
#include "game/presentation/PostProcessingManager.h"
#define HALFLIGHT_HAS_POST_PROCESSING_MANAGER 1
#endif
#if __has_include("game/presentation/GraphicsManager.h")
#include "game/presentation/GraphicsManager.h"
#define HALFLIGHT_HAS_GRAPHICS_MANAGER 1
#endif

namespace game {


void GameStart::UpdateGraphics() {
    // A tier the run was started with wins over the saved one, so that a screenshot or a window
    // asked for one tier shows that tier.
    const int pinned = world().service<engine::QualitySettings>().pinnedLevel();
    const int tier = pinned >= 0 ? pinned : world().service<engine::Store>().getInt("Graphics", 1);
    if (tier < 0 || tier > 2) return;
    world().service<engine::QualitySettings>().setLevel(tier);
    world().time().targetFrameRate = 60;
#ifdef HALFLIGHT_HAS_POST_PROCESSING_MANAGER
    if (PostProcessingManager* effects = PostProcessingManager::instance) {
        effects->ReconsiderResolution(tier);
        if (tier == 0) effects->DeActivatePP();
        else effects->ActivatePP();
    }
#endif
#ifdef HALFLIGHT_HAS_GRAPHICS_MANAGER
    if (GraphicsManager* graphics = GraphicsManager::instance) graphics->UpdateAll();
#endif
}

void GameStart::onCreate() {
    instance = this;
    UpdateGraphics();
}

void GameStart::onUpdate() {
    // Where a quit dialog listens, the back key opens it instead of leaving at once.
    if (QuitGameManager::listening > 0) return;
    if (world().service<engine::Input>().backPressed()) world().quit();
}

void GameStart::onDestroy() {
    if (instance == this) instance = nullptr;
}

HL_REGISTER_OBJECT(GameStart, engine::Component) {
    type.method<&GameStart::UpdateGraphics>("UpdateGraphics");
}

}  // namespace game
