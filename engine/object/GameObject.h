#pragma once
// A node of the scene: name, tag, active flag, transform, ordered components and children.
// Owned by its parent, or by the world when it is a root.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object/Object.h"
#include "engine/object/Transform.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class Component;
class World;

class GameObject final : public Object {
    HL_OBJECT(GameObject)
public:
    ~GameObject() override;

    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    // The top of this object's tree (itself when it is a root).
    GameObject& root() {
        GameObject* top = this;
        while (top->parent_) top = top->parent_;
        return *top;
    }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const { return children_[index].get(); }
    // Moves this object under `newParent` (nullptr: a root of the world). With `keepWorldPosition`
    // the world position is kept, else the local position is.
    void setParent(GameObject* newParent, bool keepWorldPosition = true);
    // Child by name, or by path "a/b/c" below this object.
    GameObject* find(std::string_view path) const;
    // "root/child/grandchild"
    std::string path() const;
    bool isDescendantOf(const GameObject& ancestor) const;

    // Kept when a new scene replaces the current one (roots only; a child follows its root).
    void keepAcrossScenes();
    bool keptAcrossScenes() const;
    // Destroy was called; the object goes at the end of the frame.
    bool isDestroying() const { return destroying_; }

    Component& AddComponent(const TypeInfo& type);
    template <class T>
    T& AddComponent() {
        return static_cast<T&>(addComponentInstance(std::unique_ptr<Component>(new T())));
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // First component of (or implementing) T, in component order.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (T* t = castComponent<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (T* t = castComponent<T>(c.get())) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // Component by registered type name (or a base type name), or nullptr.
    Component* GetComponent(std::string_view typeName) const;

private:
    friend class World;
    GameObject(World& world, std::string name);

    template <class T>
    static T* castComponent(Component* c);
    Component& addComponentInstance(std::unique_ptr<Component> component);
    void updateActiveInHierarchy(bool parentActive);

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_{*this};
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool keptAcrossScenes_ = false;
    bool attached_ = false;  // placed in the world's tree (constructed objects are not, until placed)
    size_t holderIndex_ = 0;  // its place in the list that owns it: its parent's children, the roots or the detached
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace engine

#include "engine/object/Component.h"

template <class T>
T* engine::GameObject::castComponent(Component* c) {
    if (!c || c->destroyed_) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
        return c->type().isA(T::staticType()) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}
