/*
 * Hands out ready-made clones from numbered pools and takes them back. A take removes the oldest
 * free index, or grows the pool, then activates and places the clone before its respawnable
 * components are reset or copied from a source. A release switches the clone off and puts its
 * index at the end of the free list. Within a pool, one index names the same clone in Prefabs and
 * parts, and slots leads from a clone's address back to its pool and index. A repeating routine
 * calls PostDestroy on the free clones.
 */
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
    // Cleared only while it still names this manager, so one created later keeps its place.
    if (instance == this) instance = nullptr;
}

void PoolingManager::onStart() { StartRoutine(syncDestroyedObjects()); }

PoolingPrefab* PoolingManager::findPool(const std::string& key) {
    const int n = poolNumber(key);
    return n < 0 ? nullptr : &poolingPrefabs[static_cast<size_t>(n)];
}

int PoolingManager::poolNumber(const std::string& key) const {
    for (size_t i = 0; i < poolingPrefabs.size(); ++i)
        if (poolingPrefabs[i].PrefabIndex == key) return static_cast<int>(i);
    return -1;
}

const PoolingPrefab* PoolingManager::pool(const std::string& key) const {
    return const_cast<PoolingManager*>(this)->findPool(key);
}

size_t PoolingManager::inUse(const std::string& key) const {
    const PoolingPrefab* p = pool(key);
    return p ? p->Prefabs.size() - p->FreePrefabs.size() : 0;
}

// Appends to Prefabs and parts together, so both give the clone the same index, and records that
// index in slots. The clone is switched off before it is attached. It does not join FreePrefabs
// here: AddPrefabToPooling adds it, while takeIndex hands a grown clone out at once.
engine::GameObject& PoolingManager::makeClone(PoolingPrefab& pool, int poolNumber) {
    engine::GameObject& clone = world().cloneDetached(*pool.Template);
    const int index = static_cast<int>(pool.Prefabs.size());
    clone.setName(pool.templateName + std::to_string(index));
    clone.SetActive(false);
    world().attach(clone, &gameObject());
    pool.Prefabs.push_back(&clone);
    PoolingPrefab::CloneParts& parts = pool.parts.emplace_back();
    clone.GetComponents(parts.respawnables);
    // Types are kept beside the components so that Duplicate can match them by pointer; each
    // respawnable must also be an engine::Component.
    for (IRespawnable* r : parts.respawnables) parts.types.push_back(&dynamic_cast<engine::Component*>(r)->type());
    parts.handle = clone.handle();
    slots[&clone] = {poolNumber, index};
    return clone;
}

void PoolingManager::AddPrefabToPooling(engine::GameObject& prefab, const std::string& PrefabIndex, int count) {
    // The first registration of a key stands; a later one changes neither template nor count.
    if (findPool(PrefabIndex)) return;
    const int number = static_cast<int>(poolingPrefabs.size());
    PoolingPrefab& pool = poolingPrefabs.emplace_back(PrefabIndex, std::vector<engine::GameObject*>{}, &prefab);
    pool.templateName = prefab.name();
    // A count of 10 allows 40 clones; a count of 0 makes none now but still allows 4 on demand.
    pool.growthLimit = std::max<size_t>(static_cast<size_t>(std::max(count, 1)) * kGrowthFactor, 1);
    pool.Prefabs.reserve(static_cast<size_t>(std::max(count, 0)) * kGrowthFactor);
    pool.FreePrefabs.reserve(static_cast<size_t>(std::max(count, 0)) * kGrowthFactor);
    for (int i = 0; i < count; ++i) {
        makeClone(pool, number);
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
        // The number is worked out from the address, so pool must be an element of poolingPrefabs,
        // not a copy.
        makeClone(pool, static_cast<int>(&pool - poolingPrefabs.data()));
        // CloneParts starts as free, but this clone goes straight into use without entering the
        // free list.
        pool.parts.back().free = false;
        return static_cast<int>(pool.Prefabs.size()) - 1;
    }
    const int index = pool.FreePrefabs.front();
    pool.FreePrefabs.erase(pool.FreePrefabs.begin());
    pool.parts[static_cast<size_t>(index)].free = false;
    return index;
}

// Shared first half of Inst and Duplicate: index tells the caller whose parts to revive and counts
// only when a clone is returned. An unknown number, such as -1 from poolNumber, gives nullptr.
engine::GameObject* PoolingManager::takePlaced(int number, engine::Vec3 position, engine::Vec3 rotation, int& index) {
    if (number < 0 || number >= static_cast<int>(poolingPrefabs.size())) return nullptr;
    PoolingPrefab& pool = poolingPrefabs[static_cast<size_t>(number)];
    index = takeIndex(pool);
    if (index < 0) return nullptr;
    engine::GameObject& clone = *pool.Prefabs[static_cast<size_t>(index)];
    clone.SetActive(true);
    clone.transform().setPosition(position);
    clone.transform().setEulerAngles(rotation);
    return &clone;
}

engine::GameObject* PoolingManager::Inst(const std::string& PrefabIndex, engine::Vec3 position, engine::Vec3 rotation) {
    return Inst(poolNumber(PrefabIndex), position, rotation);
}

engine::GameObject* PoolingManager::Inst(int number, engine::Vec3 position, engine::Vec3 rotation) {
    int index = -1;
    engine::GameObject* clone = takePlaced(number, position, rotation, index);
    if (!clone) return nullptr;
    // Indexed again: a pool that grew while taking may have moved its parts.
    for (IRespawnable* r : poolingPrefabs[static_cast<size_t>(number)].parts[static_cast<size_t>(index)].respawnables)
        r->Respawn();
    return clone;
}

engine::GameObject* PoolingManager::Duplicate(engine::GameObject& CopyFrom, const std::string& PrefabIndex,
                                              engine::Vec3 position, engine::Vec3 rotation) {
    return Duplicate(CopyFrom, poolNumber(PrefabIndex), position, rotation);
}

engine::GameObject* PoolingManager::Duplicate(engine::GameObject& CopyFrom, int number, engine::Vec3 position,
                                              engine::Vec3 rotation) {
    int index = -1;
    engine::GameObject* clone = takePlaced(number, position, rotation, index);
    if (!clone) return nullptr;
    const PoolingPrefab::CloneParts& mine = poolingPrefabs[static_cast<size_t>(number)].parts[static_cast<size_t>(index)];
    // The source is most often a clone of a pool too, whose parts are known.
    const std::vector<IRespawnable*>* sources = nullptr;
    const std::vector<const engine::TypeInfo*>* sourceTypes = nullptr;
    if (const Slot from = slotOf(CopyFrom); from.pool >= 0) {
        const PoolingPrefab::CloneParts& theirs = poolingPrefabs[static_cast<size_t>(from.pool)].parts[static_cast<size_t>(from.clone)];
        sources = &theirs.respawnables;
        sourceTypes = &theirs.types;
    }
    if (!sources) {
        scratchSource.clear();
        CopyFrom.GetComponents(scratchSource);
        sources = &scratchSource;
    }
    // Each component copies from the first source component of exactly its type, and is reset when
    // the source has none. Types are compared by address, so a base or derived type does not
    // match.
    for (size_t c = 0; c < mine.respawnables.size(); ++c) {
        IRespawnable* match = nullptr;
        for (size_t s = 0; s < sources->size() && !match; ++s) {
            const engine::TypeInfo* type = sourceTypes ? (*sourceTypes)[s] : &dynamic_cast<engine::Component*>((*sources)[s])->type();
            if (type == mine.types[c]) match = (*sources)[s];
        }
        if (match) mine.respawnables[c]->CopyFrom(*match);
        else mine.respawnables[c]->Respawn();
    }
    return clone;
}

engine::GameObject* PoolingManager::freeClone(int number, size_t n) const {
    if (number < 0 || number >= static_cast<int>(poolingPrefabs.size())) return nullptr;
    const PoolingPrefab& pool = poolingPrefabs[static_cast<size_t>(number)];
    return n < pool.FreePrefabs.size() ? pool.Prefabs[static_cast<size_t>(pool.FreePrefabs[n])] : nullptr;
}

size_t PoolingManager::takeRoom(int number) const {
    if (number < 0 || number >= static_cast<int>(poolingPrefabs.size())) return 0;
    const PoolingPrefab& pool = poolingPrefabs[static_cast<size_t>(number)];
    // With 10 clones made, 3 of them free, and a limit of 40, the room is 3 + 30 = 33 takes.
    const size_t growth = pool.Template && pool.Prefabs.size() < pool.growthLimit ? pool.growthLimit - pool.Prefabs.size() : 0;
    return pool.FreePrefabs.size() + growth;
}

void PoolingManager::skipTakes(int number, size_t count, bool respawn) {
    if (number < 0 || number >= static_cast<int>(poolingPrefabs.size()) || count == 0) return;
    PoolingPrefab& pool = poolingPrefabs[static_cast<size_t>(number)];
    auto respawned = [&](int index) {
        if (respawn)
            for (IRespawnable* r : pool.parts[static_cast<size_t>(index)].respawnables) r->Respawn();
    };
    // Taking from the front and releasing to the back in order equals a rotation: two takes turn
    // {4, 7, 2} into {2, 4, 7}. The free flags would end as they began, so they are not touched.
    if (count <= pool.FreePrefabs.size()) {
        for (size_t n = 0; n < count; ++n) respawned(pool.FreePrefabs[n]);
        std::rotate(pool.FreePrefabs.begin(), pool.FreePrefabs.begin() + static_cast<std::ptrdiff_t>(count), pool.FreePrefabs.end());
        return;
    }
    std::vector<int>& taken = scratchTaken;
    taken.clear();
    // Past the free list the takes are real, so the pool grows as they would grow it: with 10
    // clones, {4, 7, 2} free and growth allowed, five takes leave {4, 7, 2, 10, 11}. Releases wait
    // until the loop ends, or a clone could be taken twice.
    for (size_t n = 0; n < count; ++n) {
        const int index = takeIndex(pool);
        if (index < 0) break;
        respawned(index);
        taken.push_back(index);
    }
    // Released as release() does, but none of them was ever shown.
    for (const int index : taken) {
        pool.parts[static_cast<size_t>(index)].free = true;
        pool.FreePrefabs.push_back(index);
    }
}

void PoolingManager::release(PoolingPrefab& pool, int index) {
    PoolingPrefab::CloneParts& parts = pool.parts[static_cast<size_t>(index)];
    // Releasing a clone twice would hand it out twice later; one destroyed by other code is gone.
    if (parts.free || !engine::Object::resolve(parts.handle)) return;
    // Marked before SetActive, so another Destroy raised while the clone switches off stops at the
    // check above. The index joins the free list last, so the clone cannot be taken again until it
    // is off.
    parts.free = true;
    pool.Prefabs[static_cast<size_t>(index)]->SetActive(false);
    pool.FreePrefabs.push_back(index);
}

// An object that is no pool's clone gets the default Slot, whose pool of -1 the callers test for.
PoolingManager::Slot PoolingManager::slotOf(const engine::GameObject& obj) const {
    auto it = slots.find(&obj);
    if (it == slots.end()) return {};
    // The same address may be a new object once a clone was destroyed by other code.
    const Slot slot = it->second;
    if (poolingPrefabs[static_cast<size_t>(slot.pool)].parts[static_cast<size_t>(slot.clone)].handle != obj.handle()) return {};
    return slot;
}

// A clone's name is its template's name plus its index, so a template named Beam gives Beam3 for
// index 3. Only the first living clone with the name is considered.
void PoolingManager::Destroy(const std::string& PrefabName, const std::string& PrefabIndex) {
    PoolingPrefab* pool = findPool(PrefabIndex);
    if (!pool) return;
    for (size_t i = 0; i < pool->Prefabs.size(); ++i)
        if (engine::Object::resolve(pool->parts[i].handle) && pool->Prefabs[i]->name() == PrefabName) {
            release(*pool, static_cast<int>(i));
            return;
        }
}

void PoolingManager::Destroy(const std::string& PrefabName, const std::string& PrefabIndex, float sec) {
    if (!findPool(PrefabIndex)) return;
    StartRoutine(DestroyIn(PrefabName, PrefabIndex, sec));
}

void PoolingManager::Destroy(engine::GameObject& obj) {
    const Slot slot = slotOf(obj);
    if (slot.pool < 0) return;
    release(poolingPrefabs[static_cast<size_t>(slot.pool)], slot.clone);
}

void PoolingManager::Destroy(engine::GameObject& obj, float sec) {
    if (slotOf(obj).pool < 0) return;
    StartRoutine(ReleaseIn(obj.handle(), sec));
}

// The strings are taken by value because the coroutine outlives the call that starts it, and
// references could dangle.
engine::Routine PoolingManager::DestroyIn(std::string PrefabName, std::string PrefabIndex, float sec) {
    co_await engine::Seconds{sec};
    Destroy(PrefabName, PrefabIndex);
}

// A handle is kept across the wait instead of a reference: if the clone is destroyed meanwhile, it
// resolves to null and nothing is released.
engine::Routine PoolingManager::ReleaseIn(engine::ObjectHandle clone, float sec) {
    co_await engine::Seconds{sec};
    if (auto* object = static_cast<engine::GameObject*>(engine::Object::resolve(clone))) Destroy(*object);
}

engine::Routine PoolingManager::syncDestroyedObjects() {
    // Housekeeping of clones nobody sees: done in frames stepped for another reason.
    co_await engine::PollSeconds{kPostDestroySeconds};
    // PostDestroy must not take or release clones, as that would change the free list while this
    // loop walks it.
    for (PoolingPrefab& pool : poolingPrefabs)
        for (int index : pool.FreePrefabs) {
            const PoolingPrefab::CloneParts& parts = pool.parts[static_cast<size_t>(index)];
            if (!engine::Object::resolve(parts.handle)) continue;
            for (IRespawnable* r : parts.respawnables) r->PostDestroy();
        }
    // Each run makes one pass and then starts its successor, which begins with the wait again.
    StartRoutine(syncDestroyedObjects());
}

}  // namespace game
