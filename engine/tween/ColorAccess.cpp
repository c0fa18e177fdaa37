/*
 * Keeps one list of colour getters and setters, keyed by type. add() fills it, find() searches it
 * for an object's type and then its bases, and resolveTarget() uses find() to choose the object a
 * tween should act on.
 */
#include "engine/tween/ColorAccess.h"

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {
namespace {

// Filled from static initialisers of the modules that own the colour-bearing types, like the
// type registry itself.
std::vector<ColorAccess>& registrations() {
    // Built on the first call, so a static initialiser in another module can register whatever the
    // initialisation order.
    static std::vector<ColorAccess> all;
    return all;
}

}  // namespace

bool ColorAccess::add(const TypeInfo& type, Getter get, Setter set) {
    for (ColorAccess& existing : registrations()) {
        if (existing.type == &type) {
            existing.get = get;
            existing.set = set;
            return true;
        }
    }
    // Growing the vector can move its entries, so a pointer from find() may not outlive a later
    // add().
    registrations().push_back({&type, get, set});
    return true;
}

const ColorAccess* ColorAccess::find(const Object& target) {
    // Walks from the object's own type upwards, so a derived type's registration hides its base's.
    for (const TypeInfo* t = &target.type(); t; t = t->base)
        for (const ColorAccess& access : registrations())
            if (access.type == t) return &access;
    return nullptr;
}

Object* ColorAccess::resolveTarget(Object& target) {
    if (find(target)) return &target;
    if (!target.type().isA(GameObject::staticType())) return nullptr;
    for (const auto& component : static_cast<GameObject&>(target).components())
        if (component && find(*component)) return component.get();
    return nullptr;
}

}  // namespace engine
