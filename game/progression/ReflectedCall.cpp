/*
 * Finds a component by its registered type name through a walk of the object tree, then calls one
 * of its methods by name.
 */
#include "game/progression/ReflectedCall.h"

#include "engine/object/World.h"

namespace game {

namespace {

// Depth first: an object's own components are tried before its children. An object being destroyed
// hides its whole subtree.
engine::Component* search(const engine::GameObject& object, const engine::TypeInfo& type) {
    if (object.isDestroying()) return nullptr;
    for (const auto& component : object.components())
        if (component->type().isA(type)) return component.get();
    for (const auto& child : object.children())
        if (engine::Component* found = search(*child, type)) return found;
    return nullptr;
}

}  // namespace

engine::Component* ReflectedCall::find(engine::World& world, std::string_view typeName) {
    const engine::TypeInfo* type = engine::TypeRegistry::instance().find(typeName);
    if (!type) return nullptr;
    for (const auto& root : world.roots())
        if (engine::Component* found = search(*root, *type)) return found;
    return nullptr;
}

bool ReflectedCall::invoke(engine::World& world, std::string_view typeName, std::string_view method,
                           const engine::EventArgument& argument) {
    engine::Component* target = find(world, typeName);
    if (!target) return false;
    // The method is looked up on the component's actual type, which may derive from the named one.
    // If it is missing there, no other component is tried.
    const engine::MethodInfo* info = target->type().findMethod(method);
    if (!info) return false;
    info->invoke(target, argument);
    return true;
}

}  // namespace game
