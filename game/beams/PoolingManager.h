#pragma once
// Pre-made inactive clones of beam segments and markers, handed out and taken back so that no
// scene object is created or destroyed while the picture is rebuilt. Clones are reused in the
// order they were freed. A pool that runs dry grows by one clone (logged once per pool) up to
// kGrowthFactor times its registered size, so that a beam is never silently left out.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/core/Vec3.h"
#include "engine/object/Component.h"
#include "game/beams/PoolingPrefab.h"

namespace game {

class IRespawnable;

class PoolingManager : public engine::Component {
    HL_OBJECT(PoolingManager)
public:
    static inline engine::PerWorld<PoolingManager*> instance;
    static constexpr float kPostDestroySeconds = 0.5f;
    static constexpr size_t kGrowthFactor = 4;

    void AddPrefabToPooling(engine::GameObject& prefab, const std::string& PrefabIndex, int count);
    engine::GameObject* Inst(const std::string& PrefabIndex, engine::Vec3 position, engine::Vec3 rotation = {});
    engine::GameObject* Duplicate(engine::GameObject& CopyFrom, const std::string& PrefabIndex, engine::Vec3 position,
                                  engine::Vec3 rotation = {});
    void Destroy(const std::string& PrefabName, const std::string& PrefabIndex);
    void Destroy(const std::string& PrefabName, const std::string& PrefabIndex, float sec);
    // Releases the clone itself, whichever pool it came from; an object no pool made is left
    // alone. Names play no part: two pools may hold clones of the same name.
    void Destroy(engine::GameObject& obj);

    // The same by a pool's number (its place in registration order, -1 for none), for callers
    // that take and release many times: no key is compared.
    int poolNumber(const std::string& PrefabIndex) const;
    engine::GameObject* Inst(int pool, engine::Vec3 position, engine::Vec3 rotation = {});
    engine::GameObject* Duplicate(engine::GameObject& CopyFrom, int pool, engine::Vec3 position, engine::Vec3 rotation = {});
    // Releases the clone after `sec` seconds of game time.
    void Destroy(engine::GameObject& obj, float sec);

    // For a walk that only counts the clones it would take and give back before anything looks
    // (the beams' rehearsal passes): the clone the n-th take from now would hand out while the
    // free list lasts (nullptr after it); how many takes from now would get a clone at all; and
    // the pool as `count` takes followed by their release in the same order leave it (the free
    // list turned, grown where taking would have grown it), with no clone shown or hidden;
    // with `respawn`, each clone skipped is reset as a take resets it (IRespawnable::Respawn),
    // so that what a clone keeps from its last use is what the takes would have left.
    engine::GameObject* freeClone(int pool, size_t n) const;
    size_t takeRoom(int pool) const;
    void skipTakes(int pool, size_t count, bool respawn);

    const PoolingPrefab* pool(const std::string& PrefabIndex) const;
    // Clones out of the pool now (for tests and the benchmark).
    size_t inUse(const std::string& PrefabIndex) const;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    struct Slot {
        int pool = -1;
        int clone = -1;
    };
    PoolingPrefab* findPool(const std::string& key);
    int takeIndex(PoolingPrefab& pool);
    // A free clone of the pool, active and placed.
    engine::GameObject* takePlaced(int pool, engine::Vec3 position, engine::Vec3 rotation, int& clone);
    engine::GameObject& makeClone(PoolingPrefab& pool, int poolNumber);
    void release(PoolingPrefab& pool, int index);
    Slot slotOf(const engine::GameObject& obj) const;
    engine::Routine DestroyIn(std::string PrefabName, std::string PrefabIndex, float sec);
    engine::Routine ReleaseIn(engine::ObjectHandle clone, float sec);
    engine::Routine syncDestroyedObjects();

    std::vector<PoolingPrefab> poolingPrefabs;
    // Every clone by identity.
    std::unordered_map<const engine::GameObject*, Slot> slots;
    std::vector<IRespawnable*> scratchSource;
    std::vector<int> scratchTaken;
};

}  // namespace game
