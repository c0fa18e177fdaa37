#include "game/play/hints/StoreManager.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"
#include "game/play/PauseCanvas.h"
#include "game/services/AdsManager.h"

namespace game {

namespace {

void addHint(engine::World& world) {
    engine::Store& store = world.service<engine::Store>();
    store.setInt("Hints", store.getInt("Hints", 0) + 1);
}

}  // namespace

void StoreManager::GetSolutionForAD() {
    if (!AdsManager::instance) return;
    // The advertisement may report back after this scene has gone: the actions find the manager
    // through a handle that reads empty by then, and a reward earned meanwhile still counts.
    // (The actions live in the run-long ads manager, so the world outlives them.)
    const engine::Ref<StoreManager> self(this);
    engine::World* owner = &world();
    AdsManager::instance->ShowRewarded(
        [self, owner] {
            if (StoreManager* store = self.get()) store->FreeSolution();
            else addHint(*owner);
        },
        [self] {
            if (StoreManager* store = self.get()) store->OnAdShowed.invoke();
        },
        [self] {
            if (StoreManager* store = self.get()) store->OnAdClosed.invoke();
        });
}

void StoreManager::FreeSolution() {
    addHint(world());
    if (PauseCanvas::instance) PauseCanvas::instance->ShowTips();
}

HL_REGISTER_OBJECT(StoreManager, engine::Component) {
    type.field<&StoreManager::OnAdShowed>("OnAdShowed");
    type.field<&StoreManager::OnAdClosed>("OnAdClosed");
    type.method<&StoreManager::GetSolutionForAD>("GetSolutionForAD");
    type.method<&StoreManager::FreeSolution>("FreeSolution");
}

}  // namespace game
