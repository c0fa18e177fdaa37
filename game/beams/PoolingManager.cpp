#include "game/beams/PoolingManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/beams/IRespawnable.h"

namespace game {


HL_REGISTER_OBJECT(PoolingManager, engine::Component) {}

void PoolingManager::onCreate() { instance = this; }

void PoolingManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void PoolingManager::onStart() { StartRoutine(syncDestroyedObjects()); }

PoolingPrefab* PoolingManager::findPool(const std::string& key) {
    for (PoolingPrefab& p : poolingPrefabs)
        if (p.PrefabIndex == key) return &p;
    return nullptr;
}

const PoolingPrefab* PoolingManager::pool(const std::string& key) const {
    return const_cast<PoolingManager*>(this)->findPool(key);
}

size_t PoolingManager::inUse(const std::string& key) const {
    const PoolingPrefab* p = pool(key);
    return p ? p->Prefabs.size() - p->FreePrefabs.size() : 0;
}

engine::GameObject& PoolingManager::makeClone(PoolingPrefab& pool) {
    engine::GameObject& clone = world().cloneDetached(*pool.Template);
    clone.setName(pool.templateName + std::to_string(pool.Prefabs.size()));
    clone.SetActive(false);
    world().attach(clone, &gameObject());
    pool.Prefabs.push_back(&clone);
    return clone;
}

void PoolingManager::AddPrefabToPooling(engine::GameObject& prefab, const std::string& PrefabIndex, int count) {
    if (findPool(PrefabIndex)) return;
    PoolingPrefab& pool = poolingPrefabs.emplace_back(PrefabIndex, std::vector<engine::GameObject*>{}, &prefab);
    pool.templateName = prefab.name();
    pool.growthLimit = std::max<size_t>(static_cast<size_t>(std::max(count, 1)) * kGrowthFactor, 1);
    pool.Prefabs.reserve(static_cast<size_t>(std::max(count, 0)) * kGrowthFactor);
    pool.FreePrefabs.reserve(static_cast<size_t>(std::max(count, 0)) * kGrowthFactor);
    for (int i = 0; i < count; ++i) {
        makeClone(pool);
        pool.FreePrefabs.push_back(i);
    }
}

int PoolingManager::takeIndex(PoolingPrefab& pool) {
    if (pool.FreePrefabs.empty()) {
        if (!pool.Template || pool.Prefabs.size() >= pool.growthLimit) {
            if (!pool.exhaustedLogged)
                engine::Log::warning("PoolingManager: pool \"" + pool.PrefabIndex + "\" is exhausted at " +
                                     std::to_string(pool.Prefabs.size()) + " objects");
            pool.exhaustedLogged = true;
            return -1;
        }
        if (!pool.grewOnce)
            engine::Log::warning("PoolingManager: pool \"" + pool.PrefabIndex + "\" ran out at " +
                                 std::to_string(pool.Prefabs.size()) + " objects and grows");
        pool.grewOnce = true;
        makeClone(pool);
        return static_cast<int>(pool.Prefabs.size()) - 1;
    }
    const int index = pool.FreePrefabs.front();
    pool.FreePrefabs.erase(pool.FreePrefabs.begin());
    return index;
}

engine::GameObject* PoolingManager::takePlaced(const std::string& PrefabIndex, engine::Vec3 position, engine::Vec3 rotation) {
    PoolingPrefab* pool = findPool(PrefabIndex);
    if (!pool) return nullptr;
    const int index = takeIndex(*pool);
    if (index < 0) return nullptr;
    engine::GameObject& clone = *pool->Prefabs[static_cast<size_t>(index)];
    clone.SetActive(true);
    clone.transform().setPosition(position);
    clone.transform().setEulerAngles(rotation);
    scratch.clear();
    clone.GetComponents(scratch);
    return &clone;
}

engine::GameObject* PoolingManager::Inst(const std::string& PrefabIndex, engine::Vec3 position, engine::Vec3 rotation) {
    engine::GameObject* clone = takePlaced(PrefabIndex, position, rotation);
    if (!clone) return nullptr;
    for (IRespawnable* r : scratch) r->Respawn();
    return clone;
}

engine::GameObject* PoolingManager::Duplicate(engine::GameObject& CopyFrom, const std::string& PrefabIndex,
                                              engine::Vec3 position, engine::Vec3 rotation) {
    engine::GameObject* clone = takePlaced(PrefabIndex, position, rotation);
    if (!clone) return nullptr;
    scratchSource.clear();
    CopyFrom.GetComponents(scratchSource);
    for (IRespawnable* c : scratch) {
        const engine::TypeInfo& cType = dynamic_cast<engine::Component*>(c)->type();
        IRespawnable* match = nullptr;
        for (IRespawnable* s : scratchSource)
            if (&dynamic_cast<engine::Component*>(s)->type() == &cType) {
                match = s;
                break;
            }
        if (match) c->CopyFrom(*match);
        else c->Respawn();
    }
    return clone;
}

void PoolingManager::release(PoolingPrefab& pool, int index) {
    // Releasing a clone twice would hand it out twice later.
    if (std::find(pool.FreePrefabs.begin(), pool.FreePrefabs.end(), index) != pool.FreePrefabs.end()) return;
    pool.Prefabs[static_cast<size_t>(index)]->SetActive(false);
    pool.FreePrefabs.push_back(index);
}

void PoolingManager::Destroy(const std::string& PrefabName, const std::string& PrefabIndex) {
    PoolingPrefab* pool = findPool(PrefabIndex);
    if (!pool) return;
    for (size_t i = 0; i < pool->Prefabs.size(); ++i)
        if (pool->Prefabs[i]->name() == PrefabName) {
            release(*pool, static_cast<int>(i));
            return;
        }
}

void PoolingManager::Destroy(const std::string& PrefabName, const std::string& PrefabIndex, float sec) {
    if (!findPool(PrefabIndex)) return;
    StartRoutine(DestroyIn(PrefabName, PrefabIndex, sec));
}

void PoolingManager::Destroy(engine::GameObject& obj) {
    for (PoolingPrefab& pool : poolingPrefabs)
        for (size_t i = 0; i < pool.Prefabs.size(); ++i)
            if (pool.Prefabs[i]->name() == obj.name()) {
                release(pool, static_cast<int>(i));
                return;
            }
}

engine::Routine PoolingManager::DestroyIn(std::string PrefabName, std::string PrefabIndex, float sec) {
    co_await engine::Seconds{sec};
    Destroy(PrefabName, PrefabIndex);
}

engine::Routine PoolingManager::syncDestroyedObjects() {
    co_await engine::Seconds{kPostDestroySeconds};
    for (PoolingPrefab& pool : poolingPrefabs)
        for (int index : pool.FreePrefabs) {
            scratch.clear();
            pool.Prefabs[static_cast<size_t>(index)]->GetComponents(scratch);
            for (IRespawnable* r : scratch) r->PostDestroy();
        }
    StartRoutine(syncDestroyedObjects());
}

}  // namespace game
