#pragma once
// Calls a method of a manager that this module does not link against (one that sits above it),
// by the names its reflection registers. Nothing happens when no such component exists.
#include <string_view>

#include "engine/reflect/TypeInfo.h"

namespace engine {
class Component;
class World;
}

namespace game {

class ReflectedCall {
public:
    // The first live component of that type (or a type derived from it), in tree order.
    static engine::Component* find(engine::World& world, std::string_view typeName);
    // False when there is no such component or it has no such method.
    static bool invoke(engine::World& world, std::string_view typeName, std::string_view method,
                       const engine::EventArgument& argument = {});
};

}  // namespace game
