#pragma once
// The one description of what a type holds: its fields by authored name, the methods that event
// hooks may call, the interfaces it implements and how to create it. Loading, cloning, the state
// dump and the validator all read this and nothing else.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/object/Object.h"

namespace engine {

class Component;
class TypeInfo;
class ReadContext;
class WriteContext;
class CopyContext;

// The argument an authored hook passes to a method: none, or one int, float, string, bool or object.
using EventArgument = std::variant<std::monostate, int, float, std::string, bool, ObjectHandle>;

enum class ArgumentKind { None, Int, Float, String, Bool, Object };
const char* argumentKindName(ArgumentKind kind);

struct EnumNames;
struct ListAccess;
struct RefAccess;

// How one value type is written to JSON, read back and copied during a clone. Reading and writing
// live in engine/reflect/Codec.cpp, the one place that parses JSON for reflected fields; a codec
// carries what that code needs to know of its type (an enum's names, a list's element and how to
// reach its entries, a reference's target type, a record's description). Copying is compiled
// with the type, as clones are made during play.
struct ValueCodec {
    std::string typeName;
    void (*writeValue)(const ValueCodec& self, const void* value, nlohmann::json& out, const WriteContext& context) = nullptr;
    void (*readValue)(const ValueCodec& self, void* value, const nlohmann::json& in, ReadContext& context) = nullptr;
    void (*copy)(void* destination, const void* source, const CopyContext& context) = nullptr;

    const EnumNames* enumNames = nullptr;   // named enums
    uint8_t valueSize = 0;                  // arithmetic values and named enums: bytes
    bool valueSigned = false;
    const ValueCodec* element = nullptr;    // lists and arrays
    const ListAccess* list = nullptr;
    const RefAccess* ref = nullptr;         // references
    const TypeInfo& (*record)() = nullptr;  // records

    bool writes() const { return writeValue != nullptr; }
    void write(const void* value, nlohmann::json& out, const WriteContext& context) const { writeValue(*this, value, out, context); }
    void read(void* value, const nlohmann::json& in, ReadContext& context) const { readValue(*this, value, in, context); }
};

struct FieldInfo {
    std::string name;
    const ValueCodec* codec = nullptr;
    // From the owner to the field; the owner is an `Object*` for object types, else the record.
    void* (*address)(void* owner) = nullptr;
    // Non-zero for a state field (TypeBuilder::stateField): the field is part of what a snapshot
    // of the world's variable state holds, and this many plain bytes are that value.
    uint16_t stateSize = 0;
};

struct MethodInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    void (*invoke)(Object* target, const EventArgument& argument) = nullptr;
};

class TypeInfo {
public:
    std::string name;
    const TypeInfo* base = nullptr;
    bool isObject = false;     // derives from engine::Object (components, game objects)
    bool isComponent = false;  // can be added to a game object
    bool isAbstract = false;
    std::vector<FieldInfo> fields;    // own fields only; base fields live on `base`
    std::vector<MethodInfo> methods;  // own methods only
    std::vector<std::string> interfaces;

    Component* (*createComponent)() = nullptr;
    // Which per-frame hooks the class overrides, so the world calls only those.
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool hasFixedUpdate = false;

    bool isA(const TypeInfo& other) const;
    bool implements(std::string_view interfaceName) const;
    // Searches this type, then its bases.
    const FieldInfo* findField(std::string_view fieldName) const;
    const MethodInfo* findMethod(std::string_view methodName) const;
    // Base fields first, in declaration order; `visit(FieldInfo&, void* fieldAddress)`.
    template <class Visit>
    void forEachField(Object* object, Visit&& visit) const {
        if (base) base->forEachField(object, visit);
        for (const FieldInfo& field : fields) visit(field, field.address(object));
    }
    template <class Visit>
    void forEachFieldOfRecord(void* record, Visit&& visit) const {
        for (const FieldInfo& field : fields) visit(field, field.address(record));
    }
};

// Every registered type, by name.
class TypeRegistry {
public:
    static TypeRegistry& instance();
    void add(const TypeInfo& type);
    const TypeInfo* find(std::string_view name) const;
    const std::vector<const TypeInfo*>& all() const { return types_; }

private:
    std::vector<const TypeInfo*> types_;
};

}  // namespace engine
