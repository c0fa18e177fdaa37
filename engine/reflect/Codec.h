#pragma once
// How each reflected value type is read from JSON, written to it and copied in clones.
// Included by registration code (TypeBuilder.h); component headers never need it.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/reflect/FieldContext.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

// Names of an enum's values, declared next to the enum with HL_ENUM.
struct EnumValueName {
    const char* name;
    int64_t value;
};
struct EnumNames {
    const char* typeName;
    std::vector<EnumValueName> values;
};

#define HL_ENUM(EnumType, ...)                                                               \
    inline const ::engine::EnumNames& hlEnumNames(EnumType*) {                               \
        static const ::engine::EnumNames names{#EnumType, {__VA_ARGS__}};                    \
        return names;                                                                        \
    }

template <class T>
const ValueCodec& codecFor();

namespace detail {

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

template <class T>
concept Record = requires { { T::staticType() } -> std::same_as<const TypeInfo&>; } && !std::is_base_of_v<Object, T>;
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T* p) { hlEnumNames(p); };

bool readFloatArray(const nlohmann::json& in, float* out, size_t count, size_t minCount, ReadContext& context);
const char* jsonKindName(const nlohmann::json& value);

template <class T>
std::string arithmeticName() {
    if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_floating_point_v<T>) return sizeof(T) == 4 ? "float" : "double";
    else return std::string(std::is_signed_v<T> ? "int" : "uint") + std::to_string(sizeof(T) * 8);
}

template <class T>
void readArithmetic(T* value, const nlohmann::json& in, ReadContext& context) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) return context.error(std::string("expected true or false, found ") + jsonKindName(in));
        *value = in.get<bool>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!in.is_number()) return context.error(std::string("expected a number, found ") + jsonKindName(in));
        const T read = in.get<T>();
        if (!std::isfinite(read)) return context.error(in.dump() + " is out of range for " + arithmeticName<T>());
        *value = read;
    } else {
        if (!in.is_number()) return context.error(std::string("expected a whole number, found ") + jsonKindName(in));
        const double d = in.get<double>();
        if (d != std::floor(d)) return context.error("expected a whole number, found " + in.dump());
        if (d < static_cast<double>(std::numeric_limits<T>::min()) || d > static_cast<double>(std::numeric_limits<T>::max()))
            return context.error(in.dump() + " is out of range for " + arithmeticName<T>());
        *value = static_cast<T>(d);
    }
}

// Whether an object fits a Ref<T> field.
template <class T>
bool refAccepts(Object* object) {
    if (!object) return false;
    if constexpr (std::is_base_of_v<Object, T>) return object->type().isA(T::staticType());
    else return dynamic_cast<T*>(object) != nullptr;
}

template <class T>
T* refCast(Object* object) {
    if (!refAccepts<T>(object)) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(object);
    else return dynamic_cast<T*>(object);
}

template <class T>
const Object* refObject(const Ref<T>& ref) {
    T* target = ref.get();
    if (!target) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) return target;
    else return dynamic_cast<const Object*>(target);
}

void writeRecord(const TypeInfo& type, const void* record, nlohmann::json& out, const WriteContext& context);
void readRecord(const TypeInfo& type, void* record, const nlohmann::json& in, ReadContext& context);
void copyRecord(const TypeInfo& type, void* destination, const void* source, const CopyContext& context);

const ValueCodec& eventCodec();
const ValueCodec& stringCodec();
const ValueCodec& vec2Codec();
const ValueCodec& vec3Codec();
const ValueCodec& colorCodec();

template <class T>
ValueCodec makeCodec() {
    ValueCodec c;
    if constexpr (std::is_arithmetic_v<T>) {
        c.typeName = arithmeticName<T>();
        c.write = [](const void* v, nlohmann::json& out, const WriteContext&) { out = *static_cast<const T*>(v); };
        c.read = [](void* v, const nlohmann::json& in, ReadContext& ctx) { readArithmetic(static_cast<T*>(v), in, ctx); };
        c.copy = [](void* d, const void* s, const CopyContext&) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
    } else if constexpr (NamedEnum<T>) {
        c.typeName = hlEnumNames(static_cast<T*>(nullptr)).typeName;
        c.write = [](const void* v, nlohmann::json& out, const WriteContext&) {
            const auto raw = static_cast<int64_t>(*static_cast<const T*>(v));
            for (const EnumValueName& n : hlEnumNames(static_cast<T*>(nullptr)).values)
                if (n.value == raw) { out = n.name; return; }
            out = raw;
        };
        c.read = [](void* v, const nlohmann::json& in, ReadContext& ctx) {
            const EnumNames& names = hlEnumNames(static_cast<T*>(nullptr));
            auto known = [&] {
                std::string list;
                for (const EnumValueName& n : names.values) list += (list.empty() ? "" : ", ") + std::string(n.name);
                return list;
            };
            if (in.is_string()) {
                const std::string& text = in.get_ref<const std::string&>();
                for (const EnumValueName& n : names.values)
                    if (text == n.name) { *static_cast<T*>(v) = static_cast<T>(n.value); return; }
                return ctx.error("\"" + text + "\" is not a " + names.typeName + " (one of " + known() + ")");
            }
            // A number must be one of the named values: game code switches on these and may
            // index tables by them.
            if (in.is_number_integer()) {
                const int64_t raw = in.get<int64_t>();
                for (const EnumValueName& n : names.values)
                    if (raw == n.value) { *static_cast<T*>(v) = static_cast<T>(raw); return; }
                return ctx.error(std::to_string(raw) + " is not a " + names.typeName + " (one of " + known() + ")");
            }
            ctx.error(std::string("expected a ") + names.typeName + " name, found " + jsonKindName(in));
        };
        c.copy = [](void* d, const void* s, const CopyContext&) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        c = makeCodec<U>();
    } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
        using E = typename T::value_type;
        c.typeName = (IsVector<T>::value ? "list<" : "array<") + codecFor<E>().typeName + ">";
        c.write = [](const void* v, nlohmann::json& out, const WriteContext& ctx) {
            const T& list = *static_cast<const T*>(v);
            out = nlohmann::json::array();
            for (const E& e : list) {
                nlohmann::json item;
                codecFor<E>().write(&e, item, ctx);
                out.push_back(std::move(item));
            }
        };
        c.read = [](void* v, const nlohmann::json& in, ReadContext& ctx) {
            T& list = *static_cast<T*>(v);
            if (!in.is_array()) return ctx.error(std::string("expected a list, found ") + jsonKindName(in));
            if constexpr (IsVector<T>::value) {
                list.clear();
                list.resize(in.size());
            } else if (in.size() != list.size()) {
                return ctx.error("expected " + std::to_string(list.size()) + " entries, found " + std::to_string(in.size()));
            }
            for (size_t i = 0; i < in.size(); ++i) {
                FieldScope scope(ctx, i);
                codecFor<E>().read(&list[i], in[i], ctx);
            }
        };
        c.copy = [](void* d, const void* s, const CopyContext& ctx) {
            T& dst = *static_cast<T*>(d);
            const T& src = *static_cast<const T*>(s);
            if constexpr (IsVector<T>::value) {
                dst.clear();
                dst.resize(src.size());
            }
            for (size_t i = 0; i < src.size(); ++i) codecFor<E>().copy(&dst[i], &src[i], ctx);
        };
    } else if constexpr (IsRef<T>::value) {
        using Target = typename T::element_type;
        c.typeName = "reference";
        c.write = [](const void* v, nlohmann::json& out, const WriteContext& ctx) {
            const Object* target = refObject(*static_cast<const T*>(v));
            if (!target) { out = nullptr; return; }
            out = ctx.referenceTo(target);
        };
        c.read = [](void* v, const nlohmann::json& in, ReadContext& ctx) {
            T* ref = static_cast<T*>(v);
            if (in.is_null()) { ref->reset(); return; }
            if (!in.is_string()) return ctx.error(std::string("expected a reference \"@path\", found ") + jsonKindName(in));
            ctx.deferReference(in.get<std::string>(), &refAccepts<Target>,
                               [ref](Object* target) { ref->reset(refCast<Target>(target)); });
        };
        c.copy = [](void* d, const void* s, const CopyContext& ctx) {
            const Object* source = refObject(*static_cast<const T*>(s));
            static_cast<T*>(d)->reset(refCast<Target>(ctx.remap(const_cast<Object*>(source))));
        };
    } else if constexpr (Record<T>) {
        c.typeName = T::staticType().name;
        c.write = [](const void* v, nlohmann::json& out, const WriteContext& ctx) { writeRecord(T::staticType(), v, out, ctx); };
        c.read = [](void* v, const nlohmann::json& in, ReadContext& ctx) { readRecord(T::staticType(), v, in, ctx); };
        c.copy = [](void* d, const void* s, const CopyContext& ctx) { copyRecord(T::staticType(), d, s, ctx); };
    } else {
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
        static const ValueCodec codec = detail::makeCodec<T>();
        return codec;
    }
}

}  // namespace engine
