/*
 * Answers questions about reflected types and keeps the list of them. The TypeInfo queries walk
 * from the type itself up the base pointers until null, so what a derived type declares is found
 * before its bases. The registry stores pointers without owning them, which means a registered
 * TypeInfo has to outlive every lookup.
 */
#include "engine/reflect/TypeInfo.h"

#include "engine/core/Log.h"

namespace engine {

const char* argumentKindName(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::None: return "none";
        case ArgumentKind::Int: return "int";
        case ArgumentKind::Float: return "float";
        case ArgumentKind::String: return "string";
        case ArgumentKind::Bool: return "bool";
        case ArgumentKind::Object: return "object";
    }
    return "?";
}

// Compares addresses, not names, so it relies on each type having a single TypeInfo. A type counts
// as being itself.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

bool TypeInfo::implements(std::string_view interfaceName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const std::string& name : t->interfaces)
            if (name == interfaceName) return true;
    return false;
}

// A field in a derived type hides a base field of the same name. The result points into the
// `fields` vector, so adding fields later could invalidate it.
const FieldInfo* TypeInfo::findField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == methodName) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    // Created on first use, so types that register from static initialisers in other source files
    // find it ready whatever order those run in.
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::add(const TypeInfo& type) {
    // The first type with a name wins. The second still works through its own staticType(), but
    // find() won't return it.
    if (const TypeInfo* existing = find(type.name); existing && existing != &type) {
        Log::error("two reflected types are named \"" + type.name + "\"; the second is ignored");
        return;
    }
    types_.push_back(&type);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    for (const TypeInfo* t : types_)
        if (t->name == name) return t;
    return nullptr;
}

// Written by hand because Object has no base to pass on; its null `base` is where the upward walks
// end.
const TypeInfo& Object::staticType() {
    static const TypeInfo& info = [] () -> const TypeInfo& {
        auto* t = new TypeInfo();
        t->name = "Object";
        t->isObject = true;
        t->isAbstract = true;
        TypeRegistry::instance().add(*t);
        return *t;
    }();
    return info;
}

}  // namespace engine
