// Copying object trees: World::cloneDetached and World::Instantiate.
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/reflect/FieldContext.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {
namespace {

// Decides which reference a copied field stores: one to an object inside the copied tree becomes
// its clone, one to anything outside stays as it is, and null stays null.
class TreeRemap final : public CopyContext {
public:
    Object* remap(Object* source) const override {
        if (!source) return nullptr;
        auto it = clones.find(source);
        return it == clones.end() ? source : it->second;
    }
    std::unordered_map<Object*, Object*> clones;
};

struct ClonePair {
    const GameObject* source;
    GameObject* clone;
};

}  // namespace

GameObject& World::cloneDetached(const GameObject& original) {
    WorldScope scope(*this);
    TreeRemap remap;
    std::vector<ClonePair> pairs;
    // First the objects and their components, so that every reference inside the tree has a
    // target; then the fields.
    auto build = [&](auto& self, const GameObject& source, GameObject* parent) -> GameObject& {
        GameObject& clone = createDetached(source.name());
        // The world position need not be kept, since the local transform is overwritten just
        // below.
        if (parent) clone.setParent(parent, false);
        clone.setTag(source.tag());
        clone.activeSelf_ = source.activeSelf();
        clone.transform().localPosition = source.transform().localPosition;
        clone.transform().localEulerAngles = source.transform().localEulerAngles;
        clone.transform().localScale = source.transform().localScale;
        // The cast only makes the address usable as a map key; the source is not changed through
        // it.
        remap.clones[const_cast<GameObject*>(&source)] = &clone;
        pairs.push_back({&source, &clone});
        for (const auto& component : source.components()) {
            if (component->destroyed_) continue;
            const TypeInfo& type = component->type();
            // A skipped component gets no entry in the map, so a reference to it from inside the
            // tree still points at the original after the copy.
            if (!type.createComponent) {
                Log::error("cannot copy the " + type.name + " of \"" + source.path() + "\": it cannot be created");
                continue;
            }
            Component& copy = clone.AddComponent(type);
            remap.clones[component.get()] = &copy;
        }
        for (const auto& child : source.children()) self(self, *child, &clone);
        return clone;
    };
    // The copy's root gets no parent even when the original has one; placing it is left to the
    // caller.
    GameObject& root = build(build, original, nullptr);
    for (const ClonePair& pair : pairs) {
        for (const auto& component : pair.source->components()) {
            auto it = remap.clones.find(component.get());
            // Passes over the components that build skipped, which have no copy to fill.
            if (it == remap.clones.end()) continue;
            Object* copy = it->second;
            const TypeInfo& type = component->type();
            Object* source = component.get();
            // Walk the source's fields and the copy's in step; both have the same type.
            std::vector<void*> destinations;
            // The copy's field addresses are gathered first so that the second walk can pair them
            // by position: the source's third field goes to destinations[2]. This needs
            // forEachField to visit the fields in the same order both times.
            type.forEachField(copy, [&](const FieldInfo&, void* address) { destinations.push_back(address); });
            size_t index = 0;
            type.forEachField(source, [&](const FieldInfo& field, void* address) {
                field.codec->copy(destinations[index++], address, remap);
            });
        }
    }
    return root;
}

GameObject& World::Instantiate(const GameObject& original, GameObject* parent) {
    GameObject& clone = cloneDetached(original);
    // Attached only once the fields are copied, so that hooks run on activation see the finished
    // values.
    attach(clone, parent);
    return clone;
}

// Here position and eulerAngles are world values, even when a parent is given.
GameObject& World::Instantiate(const GameObject& original, Vec3 position, Vec3 eulerAngles, GameObject* parent) {
    GameObject& clone = cloneDetached(original);
    if (parent) {
        // Place relative to the parent's space once attached; compute from the world values now.
        clone.transform().localPosition = parent->transform().inverseTransformPoint(position);
        // With a world z angle of 90 under a parent at 30, the local z angle becomes 60.
        clone.transform().localEulerAngles = eulerAngles - parent->transform().eulerAngles();
    } else {
        clone.transform().localPosition = position;
        clone.transform().localEulerAngles = eulerAngles;
    }
    attach(clone, parent);
    return clone;
}

}  // namespace engine
