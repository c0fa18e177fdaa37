#include "game/services/FPSProfilerManager.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"

namespace game {

FPSProfilerManager* FPSProfilerManager::instance = nullptr;

void FPSProfilerManager::onCreate() {
    if (instance && instance != this) {
        world().Destroy(gameObject());
        return;
    }
    instance = this;
    engine::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    root->keepAcrossScenes();
    Sync();
}

void FPSProfilerManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void FPSProfilerManager::Sync() {
    if (world().service<engine::Store>().getInt("FPSProfiler", 0) == 1) FPSProfilerOn.invoke();
    else FPSProfilerOff.invoke();
}

HL_REGISTER_OBJECT(FPSProfilerManager, engine::Component) {
    type.field<&FPSProfilerManager::FPSProfilerOn>("FPSProfilerOn");
    type.field<&FPSProfilerManager::FPSProfilerOff>("FPSProfilerOff");
    type.method<&FPSProfilerManager::Sync>("Sync");
}

}  // namespace game
