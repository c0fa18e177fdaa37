#pragma once
// How colour and alpha tweens reach the colour of a component they do not know: the module that
// owns a component type (sprite renderers, text labels, images, material renderers) registers a
// getter/setter pair for it once, from a static initialiser, next to its reflection:
//
//   static const bool kRegistered = engine::ColorAccess::add(SpriteRenderer::staticType(),
//       [](Object& o, std::string_view) { return static_cast<SpriteRenderer&>(o).color; },
//       [](Object& o, std::string_view, Color c) { static_cast<SpriteRenderer&>(o).color = c; });
//
// `property` names a colour property ("_BaseColor", "_EmissionColor") for types that have several;
// an empty name means the type's main colour. A registration for a type also serves types
// derived from it.
#include <string_view>

#include "engine/core/Color.h"
#include "engine/object/Object.h"

namespace engine {

class GameObject;

class ColorAccess {
public:
    using Getter = Color (*)(Object& target, std::string_view property);
    using Setter = void (*)(Object& target, std::string_view property, Color value);

    // Returns true so that it can initialise a static.
    static bool add(const TypeInfo& type, Getter get, Setter set);
    // The registration for this object's type (or the nearest base), or nullptr.
    static const ColorAccess* find(const Object& target);
    // The object itself when it has a registration; for a game object, its first component that
    // has one. nullptr when there is none.
    static Object* resolveTarget(Object& target);

    const TypeInfo* type = nullptr;
    Getter get = nullptr;
    Setter set = nullptr;
};

}  // namespace engine
