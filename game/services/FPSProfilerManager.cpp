/*
 * Reads a saved flag and fires one of two authored events to match, once on creation and again at
 * each call of Sync.
 */
#include "game/services/FPSProfilerManager.h"

#include "engine/object/SingleInstance.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"

namespace game {


void FPSProfilerManager::onCreate() {
    if (!engine::keepSingleInstance(instance, *this)) return;
    Sync();
}

void FPSProfilerManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void FPSProfilerManager::Sync() {
    // A missing setting reads as 0, and like any value other than 1 it fires FPSProfilerOff.
    if (world().service<engine::Store>().getInt("FPSProfiler", 0) == 1) FPSProfilerOn.invoke();
    else FPSProfilerOff.invoke();
}

HL_REGISTER_OBJECT(FPSProfilerManager, engine::Component) {
    type.field<&FPSProfilerManager::FPSProfilerOn>("FPSProfilerOn");
    type.field<&FPSProfilerManager::FPSProfilerOff>("FPSProfilerOff");
    type.method<&FPSProfilerManager::Sync>("Sync");
}

}  // namespace game
