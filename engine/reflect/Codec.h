#pragma once
// The codec of each reflected value type: what it is called, and how it is copied in clones.
// Reading and writing JSON is done once for all types in Codec.cpp from what a codec says of its
// type, so registration code (TypeBuilder.h) never compiles the JSON library.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/object/Ref.h"
#include "engine/reflect/EnumNames.h"
#include "engine/reflect/Event.h"
#include "engine/reflect/FieldContext.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

// Declared ahead because the two templates call each other: makeCodec needs the codec of a list's
// entries, and codecFor falls back on makeCodec.
template <class T>
const ValueCodec& codecFor();

// The most entries one list field reads from content (a level uses tens): a longer list is
// refused with an error and the field keeps its value, so a small file cannot ask for millions
// of entries, each built and walked.
constexpr size_t kMaxListEntries = 256;

// How the JSON code reaches the entries of a list or array field.
struct ListAccess {
    size_t (*size)(const void* list);
    // Vectors only: the list is cleared and given this many default entries.
    void (*resize)(void* list, size_t count);
    // The index is not checked, so it must be below size(). The pointer is good until the list is
    // resized.
    void* (*at)(void* list, size_t index);
};

// How the JSON code reads and sets a reference field.
struct RefAccess {
    // Null when the reference is empty or its target is not an Object.
    const Object* (*target)(const void* ref);
    // Refuses nullptr as well as objects of the wrong type.
    bool (*accepts)(Object* object);
    // Points the reference at `object` (nullptr, or one `accepts` refuses, clears it).
    void (*assign)(void* ref, Object* object);
};

namespace detail {

// These three traits tell makeCodec which branch a template type belongs to.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

// A struct with its own TypeInfo that is stored by value inside another. Types derived from Object
// are excluded, so such a type used directly as a field ends at the static_assert in makeCodec,
// while a Ref to it works.
template <class T>
concept Record = requires { { T::staticType() } -> std::same_as<const TypeInfo&>; } && !std::is_base_of_v<Object, T>;
// True for an enum with an HL_ENUM declaration. The function is found through its argument type,
// so HL_ENUM belongs in the enum's own namespace.
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T* p) { hlEnumNames(p); };

bool readFloatArray(const nlohmann::json& in, float* out, size_t count, size_t minCount, ReadContext& context);
const char* jsonKindName(const nlohmann::json& value);

// Named by size and sign, not by C++ keyword, so int gives "int32" and unsigned char gives "uint8"
// where int has four bytes. Types of different size on different platforms, such as long, change
// their name accordingly.
template <class T>
std::string arithmeticName() {
    if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_floating_point_v<T>) return sizeof(T) == 4 ? "float" : "double";
    else return std::string(std::is_signed_v<T> ? "int" : "uint") + std::to_string(sizeof(T) * 8);
}

// Whether an object fits a Ref<T> field.
template <class T>
bool refAccepts(Object* object) {
    if (!object) return false;
    // Object types are compared through their registered type information. Another T, such as an
    // interface class, has none to compare with, so the language's own cast decides.
    if constexpr (std::is_base_of_v<Object, T>) return object->type().isA(T::staticType());
    else return dynamic_cast<T*>(object) != nullptr;
}

template <class T>
T* refCast(Object* object) {
    // This check is what makes the unchecked static_cast below valid.
    if (!refAccepts<T>(object)) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(object);
    else return dynamic_cast<T*>(object);
}

template <class T>
const Object* refObject(const Ref<T>& ref) {
    T* target = ref.get();
    if (!target) return nullptr;
    // A T outside the Object hierarchy needs a run-time cast to reach the Object that implements
    // it, so T must have virtual functions.
    if constexpr (std::is_base_of_v<Object, T>) return target;
    else return dynamic_cast<const Object*>(target);
}

void copyRecord(const TypeInfo& type, void* destination, const void* source, const CopyContext& context);

// The JSON halves, in Codec.cpp. The arithmetic ones exist for bool, the integer types, float and
// double.
template <class T>
void writeArithmetic(const ValueCodec&, const void* value, nlohmann::json& out, const WriteContext&);
template <class T>
void readArithmetic(const ValueCodec&, void* value, const nlohmann::json& in, ReadContext& context);
void writeEnum(const ValueCodec& self, const void* value, nlohmann::json& out, const WriteContext&);
void readEnum(const ValueCodec& self, void* value, const nlohmann::json& in, ReadContext& context);
void writeList(const ValueCodec& self, const void* value, nlohmann::json& out, const WriteContext& context);
void readList(const ValueCodec& self, void* value, const nlohmann::json& in, ReadContext& context);
void writeRef(const ValueCodec& self, const void* value, nlohmann::json& out, const WriteContext& context);
void readRef(const ValueCodec& self, void* value, const nlohmann::json& in, ReadContext& context);
void writeRecordValue(const ValueCodec& self, const void* value, nlohmann::json& out, const WriteContext& context);
void readRecordValue(const ValueCodec& self, void* value, const nlohmann::json& in, ReadContext& context);

const ValueCodec& eventCodec();
const ValueCodec& stringCodec();
const ValueCodec& vec2Codec();
const ValueCodec& vec3Codec();
const ValueCodec& colorCodec();

template <class T>
void copyPlain(void* destination, const void* source, const CopyContext&) {
    *static_cast<T*>(destination) = *static_cast<const T*>(source);
}

// Builds the codec by the first branch that matches T, so the order counts: a named enum must be
// tested before enums in general.
template <class T>
ValueCodec makeCodec() {
    ValueCodec c;
    if constexpr (std::is_arithmetic_v<T>) {
        c.typeName = arithmeticName<T>();
        c.writeValue = &writeArithmetic<T>;
        c.readValue = &readArithmetic<T>;
        c.copy = &copyPlain<T>;
        c.valueSize = sizeof(T);
        c.valueSigned = std::is_signed_v<T>;
    } else if constexpr (NamedEnum<T>) {
        using U = std::underlying_type_t<T>;
        // The null pointer only selects the right hlEnumNames by its type and is not dereferenced.
        c.enumNames = &hlEnumNames(static_cast<T*>(nullptr));
        c.typeName = c.enumNames->typeName;
        c.writeValue = &writeEnum;
        c.readValue = &readEnum;
        c.copy = &copyPlain<T>;
        // writeEnum and readEnum are not templates, so size and sign are all they have to load and
        // store the value correctly.
        c.valueSize = sizeof(U);
        c.valueSigned = std::is_signed_v<U>;
    } else if constexpr (std::is_enum_v<T>) {
        // An enum without declared names is treated as its underlying integer, so it appears in
        // JSON as a number and is checked only against that integer's range.
        c = makeCodec<std::underlying_type_t<T>>();
    } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
        using E = typename T::value_type;
        // Static because the codec keeps its address. There is one table per list type, and its
        // lambdas capture nothing, so they convert to plain function pointers.
        static const ListAccess access{
            [](const void* v) -> size_t { return static_cast<const T*>(v)->size(); },
            [](void* v, size_t count) {
                // A fixed array cannot change length. Doing nothing here lets readList compare the
                // real size with the JSON and report a difference.
                if constexpr (IsVector<T>::value) {
                    T& list = *static_cast<T*>(v);
                    list.clear();
                    list.resize(count);
                } else {
                    (void)v;
                    (void)count;
                }
            },
            [](void* v, size_t index) -> void* { return &(*static_cast<T*>(v))[index]; },
        };
        c.element = &codecFor<E>();
        c.list = &access;
        // Names nest: a vector of int arrays is "list<array<int32>>". The length of an array is
        // not part of the name.
        c.typeName = (IsVector<T>::value ? "list<" : "array<") + c.element->typeName + ">";
        c.writeValue = &writeList;
        c.readValue = &readList;
        c.copy = [](void* d, const void* s, const CopyContext& ctx) {
            T& dst = *static_cast<T*>(d);
            const T& src = *static_cast<const T*>(s);
            // Clearing first means entries are copied onto fresh defaults and not onto leftovers.
            // A fixed array already has the right size.
            if constexpr (IsVector<T>::value) {
                dst.clear();
                dst.resize(src.size());
            }
            // Looked up again because a lambda that becomes a function pointer cannot capture `c`.
            // Copying entry by entry lets references inside the list be remapped, which a plain
            // vector assignment would not do.
            const ValueCodec& element = codecFor<E>();
            for (size_t i = 0; i < src.size(); ++i) element.copy(&dst[i], &src[i], ctx);
        };
    } else if constexpr (IsRef<T>::value) {
        using Target = typename T::element_type;
        // Also static per type, for the same reason as the list table. Assigning goes through
        // refCast, so an object of the wrong type clears the reference instead of being stored.
        static const RefAccess access{
            [](const void* v) { return refObject(*static_cast<const T*>(v)); },
            &refAccepts<Target>,
            [](void* v, Object* object) { static_cast<T*>(v)->reset(refCast<Target>(object)); },
        };
        c.typeName = "reference";
        c.ref = &access;
        c.writeValue = &writeRef;
        c.readValue = &readRef;
        c.copy = [](void* d, const void* s, const CopyContext& ctx) {
            const Object* source = refObject(*static_cast<const T*>(s));
            // The clone points at whatever remap returns for the source's target. If that is null
            // or does not fit Target, the clone's reference is cleared.
            static_cast<T*>(d)->reset(refCast<Target>(ctx.remap(const_cast<Object*>(source))));
        };
    } else if constexpr (Record<T>) {
        c.typeName = T::staticType().name;
        // Stores the function itself, not its result; the JSON side calls it as self.record().
        c.record = &T::staticType;
        c.writeValue = &writeRecordValue;
        c.readValue = &readRecordValue;
        c.copy = [](void* d, const void* s, const CopyContext& ctx) { copyRecord(T::staticType(), d, s, ctx); };
    } else {
        // The condition depends on T, so it fails only when this branch is really instantiated and
        // not whenever the header is included.
        static_assert(sizeof(T) == 0, "this field type has no codec; add one in engine/reflect/Codec.h");
    }
    return c;
}

}  // namespace detail

template <class T>
const ValueCodec& codecFor() {
    if constexpr (std::is_same_v<T, std::string>) return detail::stringCodec();
    else if constexpr (std::is_same_v<T, Vec2>) return detail::vec2Codec();
    else if constexpr (std::is_same_v<T, Vec3>) return detail::vec3Codec();
    else if constexpr (std::is_same_v<T, Color>) return detail::colorCodec();
    else if constexpr (std::is_same_v<T, Event>) return detail::eventCodec();
    else {
        // One codec per type, built on first use and never moved, which is what allows a list
        // codec to hold a pointer to its entry codec.
        static const ValueCodec codec = detail::makeCodec<T>();
        return codec;
    }
}

}  // namespace engine
