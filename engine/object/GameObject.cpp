/*
 * Keeps a tree in which parents own their children, and works out which objects are active. An
 * object is active in the hierarchy when it is attached, its own flag is set and its parent is
 * active; SetActive and setParent recompute this through updateActiveInHierarchy, which also
 * drives the component hooks. Those hooks may change flags or add components in the middle of a
 * pass, so its loops go by index and the activating ones recheck the state.
 */
#include "engine/object/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

HL_REGISTER_OBJECT(GameObject, Object) {
    type.method<&GameObject::SetActive>("SetActive");
}

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components in reverse, so that nothing outlives what it hangs on.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A detached object only records the flag, which takes effect once the object is attached.
    if (!attached_) return;
    updateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::updateActiveInHierarchy(bool parentActive) {
    const bool nowActive = parentActive && activeSelf_ && attached_;
    // An unchanged state ends the walk here. When a parent is activated above a child whose own
    // flag is off, the child stays inactive, so neither its hooks nor its children's run.
    if (nowActive == activeInHierarchy_) return;
    WorldScope scope(world_);
    activeInHierarchy_ = nowActive;
    if (nowActive) {
        // Parent first: this object's components, in order, then the children.
        for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
            Component* c = components_[i].get();
            if (c->destroyed_) continue;
            if (!c->created_) {
                // Set before the call, so that an onCreate that switches the object off and on
                // again does not run twice.
                c->created_ = true;
                c->onCreate();
            }
            // onCreate may have deactivated the object, disabled or destroyed the component, or
            // caused a nested pass that already activated it, so all of this is checked
            // afterwards.
            if (activeInHierarchy_ && c->enabled_ && !c->running_ && !c->destroyed_) world_.activateComponent(*c);
        }
        for (size_t i = 0; i < children_.size() && activeInHierarchy_; ++i)
            children_[i]->updateActiveInHierarchy(true);
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->running_) world_.deactivateComponent(*c);
        }
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->updateActiveInHierarchy(false);
        // Comes last, after the components here and in the children below have been deactivated.
        for (size_t i = 0; i < components_.size(); ++i) world_.dropRoutinesOf(*components_[i]);
    }
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->isDescendantOf(*this))) {
        Log::error("cannot move \"" + path() + "\" under its own descendant \"" + newParent->path() + "\"");
        return;
    }
    // Read before the move, because the world values depend on the current parent.
    const Vec3 worldPosition = transform_.position();
    const Vec3 worldAngles = transform_.eulerAngles();
    // The owning pointer leaves its old list here and goes into exactly one of the three below; in
    // between, self alone keeps the object alive.
    std::unique_ptr<GameObject> self = world_.takeOwnership(*this);
    parent_ = newParent;
    if (newParent) {
        World::hold(newParent->children_, std::move(self));
    } else if (attached_) {
        World::hold(world_.roots_, std::move(self));
    } else {
        World::hold(world_.detached_, std::move(self));
    }
    if (keepWorldPosition) {
        transform_.setPosition(worldPosition);
        transform_.setEulerAngles(worldAngles);
    }
    const bool parentAttached = newParent ? newParent->attached_ : attached_;
    if (parentAttached != attached_) {
        // Moving between a detached tree and the world: the attach state follows the new parent.
        std::vector<GameObject*> stack{this};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->attached_ = parentAttached;
            for (auto& c : o->children_) stack.push_back(c.get());
        }
    }
    // Must follow the attach flags, which activation reads. A move between two active parents
    // leaves the state unchanged, so no hooks run.
    updateActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
}

GameObject* GameObject::find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        // For "a/b/c" the part is "a" and the rest "b/c"; without a slash, substr takes everything
        // left. An empty path returns this object.
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == part && !child->destroying_) {
                // The first match is final: a later sibling of the same name is not tried if the
                // rest of the path fails.
                next = child.get();
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool GameObject::isDescendantOf(const GameObject& ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

void GameObject::keepAcrossScenes() {
    if (parent_) {
        Log::warning("\"" + path() + "\" is not a root; it is kept only as long as its root is");
        return;
    }
    keptAcrossScenes_ = true;
}

bool GameObject::keptAcrossScenes() const {
    const GameObject* root = this;
    while (root->parent_) root = root->parent_;
    // Only the root's flag counts, so a kept root that is later moved under another object follows
    // that object's root instead.
    return root->keptAcrossScenes_;
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    if (!type.createComponent) {
        Log::error("\"" + type.name + "\" cannot be added as a component");
        std::abort();
    }
    return addComponentInstance(std::unique_ptr<Component>(type.createComponent()));
}

Component& GameObject::addComponentInstance(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Set before the world is told, since the component's accessors dereference it. The reference
    // c stays valid after the move, which transfers only the pointer.
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    world_.componentAdded(c);
    return c;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (const auto& c : components_) {
        if (c->destroyed_) continue;
        for (const TypeInfo* t = &c->type(); t; t = t->base)
            if (t->name == typeName) return c.get();
    }
    return nullptr;
}

}  // namespace engine
