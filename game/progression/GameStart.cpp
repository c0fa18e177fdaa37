#include "game/progression/GameStart.h"

#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/QualitySettings.h"
#include "engine/store/Store.h"
#include "game/presentation/tiers/GraphicsManager.h"
#include "game/presentation/camera/PostProcessingManager.h"
#include "game/progression/BackKeyDialog.h"
#include "game/progression/QuitGameManager.h"

namespace game {


void GameStart::UpdateGraphics() {
    // A tier the run was started with wins over the saved one, so that a screenshot or a window
    // asked for one tier shows that tier.
    const int pinned = world().service<engine::QualitySettings>().pinnedLevel();
    const int tier = pinned >= 0 ? pinned : world().service<engine::Store>().getInt("Graphics", 1);
    if (tier < 0 || tier > 2) return;
    world().service<engine::QualitySettings>().setLevel(tier);
    world().time().targetFrameRate = 60;
    if (PostProcessingManager* effects = PostProcessingManager::instance) {
        effects->ReconsiderResolution(tier);
        if (tier == 0) effects->DeActivatePP();
        else effects->ActivatePP();
    }
    if (GraphicsManager* graphics = GraphicsManager::instance) graphics->UpdateAll();
}

void GameStart::onCreate() {
    instance = this;
    UpdateGraphics();
}

void GameStart::onUpdate() {
    // Where a quit dialog listens, the back key opens it instead of leaving at once.
    if (QuitGameManager::listening > 0) return;
    if (!world().service<engine::Input>().backPressed()) return;
    if (BackKeyDialog::CloseTopmost()) return;
    world().service<engine::Store>().save();
    world().quit();
}

void GameStart::onDestroy() {
    if (instance == this) instance = nullptr;
}

HL_REGISTER_OBJECT(GameStart, engine::Component) {
    type.method<&GameStart::UpdateGraphics>("UpdateGraphics");
}

}  // namespace game
