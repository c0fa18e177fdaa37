#pragma once
#include <string>
#include <vector>

#include "engine/object/Object.h"

namespace engine {
class GameObject;
class TypeInfo;
}

namespace game {

class IRespawnable;

// One pool: the clones of a template under one key, and which of them are free, oldest first.
struct PoolingPrefab {
    PoolingPrefab(std::string key, std::vector<engine::GameObject*> clones, engine::GameObject* source)
        : PrefabIndex(std::move(key)), Prefabs(std::move(clones)), Template(source) {
        FreePrefabs.reserve(Prefabs.size());
        for (size_t i = 0; i < Prefabs.size(); ++i) FreePrefabs.push_back(static_cast<int>(i));
    }
    std::string PrefabIndex;
    std::vector<engine::GameObject*> Prefabs;
    std::vector<int> FreePrefabs;
    // Kept so that an exhausted pool can grow instead of leaving a beam out of the picture.
    engine::GameObject* Template = nullptr;
    std::string templateName;
    size_t growthLimit = 0;
    bool grewOnce = false;
    bool exhaustedLogged = false;

    // What each clone's revival needs, found once when the clone is made: its respawnable
    // components in component order with their types, and whether it is free now.
    struct CloneParts {
        std::vector<IRespawnable*> respawnables;
        std::vector<const engine::TypeInfo*> types;
        engine::ObjectHandle handle;
        bool free = true;
    };
    std::vector<CloneParts> parts;
};

}  // namespace game
