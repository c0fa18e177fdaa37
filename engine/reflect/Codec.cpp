/*
 * Converts reflected values to and from JSON for every codec type, and builds the shared codecs
 * for strings, Vec2, Vec3, Color and Event. The generic functions learn about the type from the
 * `self` codec that makeCodec in Codec.h filled in: size and sign for enums, element and access
 * functions for lists, the accepts and assign functions for references. Lists and records recurse
 * through the codec of each element or field, with a FieldScope adding that step to the path while
 * it is read. Bad input is reported to the ReadContext and the reader returns or goes on with the
 * next entry. References go to deferReference with a callback that holds the address of the value,
 * so a value must not move or die before its callback has run.
 */
#include "engine/reflect/Codec.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/reflect/TypeBuilder.h"

namespace engine {

// Joins the nested field names with dots, except before a part that starts with '[', so "waves",
// "[2]", "speed" becomes "waves[2].speed".
std::string ReadContext::fieldPath() const {
    std::string path;
    for (const std::string& part : fieldPath_) {
        if (!path.empty() && part.front() != '[') path += '.';
        path += part;
    }
    return path;
}

namespace detail {

// Wording for the "found ..." half of the error messages, chosen to read well to someone editing
// content. Signed and unsigned integers share one name, because the difference is only how the
// JSON library stores them.
const char* jsonKindName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "true/false";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "a whole number";
        default: return "something else";
    }
}

// Accepts between minCount and count numbers. Entries of `out` past the end of a shorter list are
// not touched, so the caller must fill in the defaults first. On failure `out` may already hold
// some of the numbers, which is why the codecs below read into a local array and assign the field
// only on true.
bool readFloatArray(const nlohmann::json& in, float* out, size_t count, size_t minCount, ReadContext& context) {
    if (!in.is_array() || in.size() < minCount || in.size() > count) {
        context.error("expected a list of " + (minCount == count ? std::to_string(count) : std::to_string(minCount) + " to " + std::to_string(count)) +
                      " numbers, found " + (in.is_array() ? std::to_string(in.size()) + " entries" : std::string(jsonKindName(in))));
        return false;
    }
    for (size_t i = 0; i < in.size(); ++i) {
        if (!in[i].is_number()) {
            context.error("entry " + std::to_string(i) + " is not a number");
            return false;
        }
        // The JSON library keeps decimals as double, so a number such as 1e39 is finite there and
        // becomes infinite only when narrowed to float. The check therefore has to come after the
        // conversion.
        out[i] = in[i].get<float>();
        if (!std::isfinite(out[i])) {
            context.error("entry " + std::to_string(i) + " (" + in[i].dump() + ") is out of range for float");
            return false;
        }
    }
    return true;
}

namespace {

// Empty when a list of `count` entries may be read (and then counted against the reader's
// budget); else why not.
std::string tooManyEntries(size_t count, ReadContext& ctx) {
    if (count > kMaxListEntries)
        return "a list of " + std::to_string(count) + " entries, more than the " + std::to_string(kMaxListEntries) +
               " a field may hold; the field is left as it was";
    // Compared before subtracting, so the budget cannot drop below zero, and a refused list costs
    // nothing. With 300 entries left, a list of 256 leaves 44, and a following list of 50 is
    // refused.
    if (count > ctx.listEntriesLeft)
        return "a list of " + std::to_string(count) + " entries, past the entries all the lists of one file may hold together; "
               "the field is left as it was";
    ctx.listEntriesLeft -= count;
    return {};
}

// "#rrggbb" or "#rrggbbaa", every digit checked: a partial parse would read a typo as another colour.
bool parseHexColor(const std::string& text, uint32_t& raw) {
    // Only the lengths 7 and 9 pass, '#' included, so the loop reads exactly 6 or 8 digits and
    // `raw` cannot overflow its 32 bits.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    raw = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else return false;
        raw = (raw << 4) | digit;
    }
    // Six digits carry no alpha, so they move up one byte and opaque alpha goes in below:
    // "#ff8000" gives 0xff8000, then 0xff8000ff. Callers can then unpack both forms in the same
    // way.
    if (text.size() == 7) raw = (raw << 8) | 0xFF;
    return true;
}

// Starts a codec for a type whose plain assignment is a complete copy. The CopyContext is ignored
// because such a value holds no object references to redirect in a clone; a type that does hold
// them needs its own copy function, as eventCodec has.
template <class T>
ValueCodec copyable(std::string name) {
    ValueCodec c;
    c.typeName = std::move(name);
    c.copy = [](void* d, const void* s, const CopyContext&) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
    return c;
}

}  // namespace

// The codec is built on the first call and lives until the program ends, so the reference returned
// may be kept; list codecs store the address of their element's codec. The other codec functions
// here work the same way.
const ValueCodec& stringCodec() {
    static const ValueCodec codec = [] {
        ValueCodec c = copyable<std::string>("string");
        c.writeValue = [](const ValueCodec&, const void* v, nlohmann::json& out, const WriteContext&) { out = *static_cast<const std::string*>(v); };
        c.readValue = [](const ValueCodec&, void* v, const nlohmann::json& in, ReadContext& ctx) {
            if (!in.is_string()) return ctx.error(std::string("expected a string, found ") + jsonKindName(in));
            *static_cast<std::string*>(v) = in.get<std::string>();
        };
        return c;
    }();
    return codec;
}

// Needs exactly two numbers. The local array keeps the old vector whole when the second entry
// turns out to be bad.
const ValueCodec& vec2Codec() {
    static const ValueCodec codec = [] {
        ValueCodec c = copyable<Vec2>("Vec2");
        c.writeValue = [](const ValueCodec&, const void* v, nlohmann::json& out, const WriteContext&) {
            const Vec2& p = *static_cast<const Vec2*>(v);
            out = nlohmann::json::array({p.x, p.y});
        };
        c.readValue = [](const ValueCodec&, void* v, const nlohmann::json& in, ReadContext& ctx) {
            float xy[2] = {0, 0};
            if (readFloatArray(in, xy, 2, 2, ctx)) *static_cast<Vec2*>(v) = {xy[0], xy[1]};
        };
        return c;
    }();
    return codec;
}

// Takes two or three numbers: [4, 5] reads as {4, 5, 0}, the z coming from the zero already in the
// local array. Writing puts out all three.
const ValueCodec& vec3Codec() {
    static const ValueCodec codec = [] {
        ValueCodec c = copyable<Vec3>("Vec3");
        c.writeValue = [](const ValueCodec&, const void* v, nlohmann::json& out, const WriteContext&) {
            const Vec3& p = *static_cast<const Vec3*>(v);
            out = nlohmann::json::array({p.x, p.y, p.z});
        };
        c.readValue = [](const ValueCodec&, void* v, const nlohmann::json& in, ReadContext& ctx) {
            float xyz[3] = {0, 0, 0};
            if (readFloatArray(in, xyz, 3, 2, ctx)) *static_cast<Vec3*>(v) = {xyz[0], xyz[1], xyz[2]};
        };
        return c;
    }();
    return codec;
}

// Written as a list of four floats, whichever form it was read from. Hex is only an input form,
// since a byte per channel could not hold every float value exactly.
const ValueCodec& colorCodec() {
    static const ValueCodec codec = [] {
        ValueCodec c = copyable<Color>("Color");
        c.writeValue = [](const ValueCodec&, const void* v, nlohmann::json& out, const WriteContext&) {
            const Color& k = *static_cast<const Color*>(v);
            out = nlohmann::json::array({k.r, k.g, k.b, k.a});
        };
        c.readValue = [](const ValueCodec&, void* v, const nlohmann::json& in, ReadContext& ctx) {
            // [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
            if (in.is_string()) {
                const std::string text = in.get<std::string>();
                uint32_t raw = 0;
                // The red byte is on top and alpha at the bottom. For 0xff8000ff the channels are
                // 255, 128, 0 and 255, which divided by 255 give 1, about 0.502, 0 and 1.
                if (parseHexColor(text, raw)) {
                    *static_cast<Color*>(v) = {((raw >> 24) & 0xFF) / 255.0f, ((raw >> 16) & 0xFF) / 255.0f,
                                               ((raw >> 8) & 0xFF) / 255.0f, (raw & 0xFF) / 255.0f};
                    return;
                }
                return ctx.error("\"" + text + "\" is not a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a])");
            }
            // Starts as opaque white so that a list of three numbers leaves alpha at 1.
            float rgba[4] = {1, 1, 1, 1};
            if (readFloatArray(in, rgba, 4, 3, ctx)) *static_cast<Color*>(v) = {rgba[0], rgba[1], rgba[2], rgba[3]};
        };
        return c;
    }();
    return codec;
}

// Stores an event as a list of its persistent calls, each with a target, a method and perhaps an
// argument. It does not start from copyable() because targets and object arguments are handles,
// which must be written as references and remapped when cloned.
const ValueCodec& eventCodec() {
    static const ValueCodec codec = [] {
        ValueCodec c;
        c.typeName = "event";
        c.writeValue = [](const ValueCodec&, const void* v, nlohmann::json& out, const WriteContext& ctx) {
            const Event& event = *static_cast<const Event*>(v);
            out = nlohmann::json::array();
            for (const PersistentCall& call : event.persistentCalls()) {
                nlohmann::json entry;
                const Object* target = Object::resolve(call.target);
                // A handle that no longer resolves to an object is written as null; there is no
                // object to name.
                entry["target"] = target ? nlohmann::json(ctx.referenceTo(target)) : nlohmann::json(nullptr);
                entry["method"] = call.method;
                std::visit([&](const auto& a) {
                    using A = std::decay_t<decltype(a)>;
                    // Handles are caught before the general case because they have to be turned
                    // into a reference text. A call with no argument (monostate) gets no "arg" key
                    // at all, and the reader takes a missing key to mean the same.
                    if constexpr (std::is_same_v<A, ObjectHandle>) {
                        const Object* o = Object::resolve(a);
                        entry["arg"] = o ? nlohmann::json(ctx.referenceTo(o)) : nlohmann::json(nullptr);
                    } else if constexpr (!std::is_same_v<A, std::monostate>) {
                        entry["arg"] = a;
                    }
                }, call.argument);
                out.push_back(std::move(entry));
            }
        };
        c.readValue = [](const ValueCodec&, void* v, const nlohmann::json& in, ReadContext& ctx) {
            Event& event = *static_cast<Event*>(v);
            if (!in.is_array()) return ctx.error(std::string("expected a list of calls, found ") + jsonKindName(in));
            // Checked before the old calls are cleared, so a list that is refused leaves the event
            // as it was.
            if (const std::string why = tooManyEntries(in.size(), ctx); !why.empty()) return ctx.error(why);
            auto& calls = event.persistentCalls();
            // Clearing first makes every entry a fresh default, so no target or argument of an old
            // call survives in a slot that the JSON fills only in part. The list gets its full
            // size before the loop, and a bad entry keeps its slot, so call i always matches JSON
            // entry i.
            calls.clear();
            calls.resize(in.size());
            for (size_t i = 0; i < in.size(); ++i) {
                FieldScope scope(ctx, i);
                const nlohmann::json& entry = in[i];
                if (!entry.is_object() || !entry.contains("target") || !entry.contains("method") || !entry["method"].is_string()) {
                    ctx.error("a call needs \"target\" and \"method\"");
                    continue;
                }
                // Stored before the target is checked: a call with a bad target keeps its method,
                // but has neither target nor argument.
                calls[i].method = entry["method"].get<std::string>();
                const size_t index = i;
                if (!entry["target"].is_string()) {
                    ctx.error("\"target\" must be a reference \"@path:Type\"");
                    continue;
                }
                // The callback finds the call again through the event and the index instead of
                // holding a pointer to it, which a reallocation of the list would leave dangling.
                // The event itself must still be at the same address when the callback runs. Any
                // object that exists is accepted as a target.
                ctx.deferReference(entry["target"].get<std::string>(), [](Object* o) { return o != nullptr; },
                                   [&event, index](Object* target) {
                                       event.persistentCalls()[index].target = target ? target->handle() : ObjectHandle{};
                                   });
                if (!entry.contains("arg")) continue;
                const nlohmann::json& arg = entry["arg"];
                // The order of the tests matters: is_number() is also true for whole numbers, so
                // they are tested first to stay int, and 2 becomes an int while 2.0 becomes a
                // float. Likewise a string starting with "@" is taken as a reference before the
                // plain string case, so such text cannot be passed as a string argument.
                if (arg.is_boolean()) calls[i].argument = arg.get<bool>();
                else if (arg.is_number_integer()) calls[i].argument = arg.get<int>();
                else if (arg.is_number()) calls[i].argument = arg.get<float>();
                else if (arg.is_string() && arg.get_ref<const std::string&>().rfind("@", 0) == 0) {
                    ctx.deferReference(arg.get<std::string>(), [](Object* o) { return o != nullptr; },
                                       [&event, index](Object* target) {
                                           event.persistentCalls()[index].argument = target ? target->handle() : ObjectHandle{};
                                       });
                } else if (arg.is_string()) calls[i].argument = arg.get<std::string>();
                else ctx.error("\"arg\" must be a number, a string, true/false or a reference");
            }
        };
        c.copy = [](void* d, const void* s, const CopyContext& ctx) {
            Event& dst = *static_cast<Event*>(d);
            const Event& src = *static_cast<const Event*>(s);
            // Copies the whole list first, then redirects the handles in the copy through the
            // context. Where remap gives null the copied handle stays as it is, so the call keeps
            // the source's target instead of losing it.
            dst.persistentCalls() = src.persistentCalls();
            for (PersistentCall& call : dst.persistentCalls()) {
                if (Object* o = ctx.remap(Object::resolve(call.target))) call.target = o->handle();
                if (auto* h = std::get_if<ObjectHandle>(&call.argument))
                    if (Object* o = ctx.remap(Object::resolve(*h))) *h = o->handle();
            }
        };
        return c;
    }();
    return codec;
}

namespace {

// Starts from an empty object, so anything `out` held before is dropped. The const_cast is needed
// because the field walk hands out non-const addresses; the values are only read here.
void writeRecord(const TypeInfo& type, const void* record, nlohmann::json& out, const WriteContext& context) {
    out = nlohmann::json::object();
    type.forEachFieldOfRecord(const_cast<void*>(record), [&](const FieldInfo& field, void* address) {
        field.codec->write(address, out[field.name], context);
    });
}

// Walks the keys of the JSON, not the fields of the type: a field the JSON does not mention keeps
// its current value, and an unknown key is reported by name while the remaining keys are still
// read.
void readRecord(const TypeInfo& type, void* record, const nlohmann::json& in, ReadContext& context) {
    if (!in.is_object()) return context.error("expected an object with the fields of " + type.name + ", found " + jsonKindName(in));
    for (auto it = in.begin(); it != in.end(); ++it) {
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : type.fields)
            if (f.name == it.key()) field = &f;
        // Opened before the unknown-field check so that the error carries the path of the
        // offending key.
        FieldScope scope(context, it.key());
        if (!field) {
            context.error(type.name + " has no field \"" + it.key() + "\"");
            continue;
        }
        field->codec->read(field->address(record), it.value(), context);
    }
}

// Widens an integer of 1, 2, 4 or 8 bytes to 64 bits. The sign flag decides how the top bit
// counts: the byte 0xFF is -1 when signed and 255 when unsigned, and only the right one matches
// the value listed in the enum's names.
int64_t loadInteger(const void* value, uint8_t size, bool isSigned) {
    switch (size) {
        case 1: return isSigned ? int64_t(*static_cast<const int8_t*>(value)) : int64_t(*static_cast<const uint8_t*>(value));
        case 2: return isSigned ? int64_t(*static_cast<const int16_t*>(value)) : int64_t(*static_cast<const uint16_t*>(value));
        case 4: return isSigned ? int64_t(*static_cast<const int32_t*>(value)) : int64_t(*static_cast<const uint32_t*>(value));
        default: return *static_cast<const int64_t*>(value);
    }
}

// Keeps the low bytes of `raw`. No sign flag is needed, since the bit pattern is the same either
// way: -1 stored in one byte is 0xFF, which loadInteger reads back as -1 for a signed type.
void storeInteger(void* value, uint8_t size, int64_t raw) {
    switch (size) {
        case 1: *static_cast<uint8_t*>(value) = static_cast<uint8_t>(raw); break;
        case 2: *static_cast<uint16_t*>(value) = static_cast<uint16_t>(raw); break;
        case 4: *static_cast<uint32_t*>(value) = static_cast<uint32_t>(raw); break;
        default: *static_cast<int64_t*>(value) = raw; break;
    }
}

}  // namespace

// Outside the unnamed namespace because makeCodec in Codec.h takes the address of these templates
// from other source files. The char types are written as numbers, not as letters.
template <class T>
void writeArithmetic(const ValueCodec&, const void* value, nlohmann::json& out, const WriteContext&) {
    out = *static_cast<const T*>(value);
}

// Each kind of T accepts only its own kind of JSON value: 1 is not a bool, and "5" is not a
// number. The value is assigned last, after the checks, so an error leaves the field unchanged.
template <class T>
void readArithmetic(const ValueCodec&, void* v, const nlohmann::json& in, ReadContext& context) {
    T* value = static_cast<T*>(v);
    if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) return context.error(std::string("expected true or false, found ") + jsonKindName(in));
        *value = in.get<bool>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!in.is_number()) return context.error(std::string("expected a number, found ") + jsonKindName(in));
        const T read = in.get<T>();
        // A finite double in the JSON can still be too large for a float field, and then becomes
        // infinite in the conversion.
        if (!std::isfinite(read)) return context.error(in.dump() + " is out of range for " + arithmeticName<T>());
        *value = read;
    } else {
        if (!in.is_number()) return context.error(std::string("expected a whole number, found ") + jsonKindName(in));
        const double d = in.get<double>();
        // Judged by value and not by how it is spelled: 3.0 is accepted for an integer field, 2.5
        // is refused.
        if (d != std::floor(d)) return context.error("expected a whole number, found " + in.dump());
        // Must come before the cast, which is undefined for a double outside the range of T. For a
        // uint8 field, 300 and -1 end in an error instead of wrapping around.
        if (d < static_cast<double>(std::numeric_limits<T>::min()) || d > static_cast<double>(std::numeric_limits<T>::max()))
            return context.error(in.dump() + " is out of range for " + arithmeticName<T>());
        *value = static_cast<T>(d);
    }
}

// The bodies of the two templates are only in this source file, so each arithmetic type a field
// may have must be instantiated here. A type left out still compiles in the registration code but
// fails to link.
#define HL_ARITHMETIC_CODEC(T)                                                                                   \
    template void writeArithmetic<T>(const ValueCodec&, const void*, nlohmann::json&, const WriteContext&); \
    template void readArithmetic<T>(const ValueCodec&, void*, const nlohmann::json&, ReadContext&);
HL_ARITHMETIC_CODEC(bool)
HL_ARITHMETIC_CODEC(char)
HL_ARITHMETIC_CODEC(signed char)
HL_ARITHMETIC_CODEC(unsigned char)
HL_ARITHMETIC_CODEC(short)
HL_ARITHMETIC_CODEC(unsigned short)
HL_ARITHMETIC_CODEC(int)
HL_ARITHMETIC_CODEC(unsigned int)
HL_ARITHMETIC_CODEC(long)
HL_ARITHMETIC_CODEC(unsigned long)
HL_ARITHMETIC_CODEC(long long)
HL_ARITHMETIC_CODEC(unsigned long long)
HL_ARITHMETIC_CODEC(float)
HL_ARITHMETIC_CODEC(double)
#undef HL_ARITHMETIC_CODEC

void writeEnum(const ValueCodec& self, const void* value, nlohmann::json& out, const WriteContext&) {
    // If two names share a value, the first in the list is written. A value with no name goes out
    // as its bare number.
    const int64_t raw = loadInteger(value, self.valueSize, self.valueSigned);
    for (const EnumValueName& n : self.enumNames->values)
        if (n.value == raw) {
            out = n.name;
            return;
        }
    out = raw;
}

void readEnum(const ValueCodec& self, void* value, const nlohmann::json& in, ReadContext& ctx) {
    const EnumNames& names = *self.enumNames;
    // Lists the valid names for an error message, as in "red, green, blue". It is a lambda so that
    // the text is built only when an error is reported.
    auto known = [&] {
        std::string list;
        for (const EnumValueName& n : names.values) list += (list.empty() ? "" : ", ") + std::string(n.name);
        return list;
    };
    if (in.is_string()) {
        const std::string& text = in.get_ref<const std::string&>();
        for (const EnumValueName& n : names.values)
            if (text == n.name) return storeInteger(value, self.valueSize, n.value);
        return ctx.error("\"" + text + "\" is not a " + names.typeName + " (one of " + known() + ")");
    }
    // A number must be one of the named values: game code switches on these and may index tables
    // by them.
    if (in.is_number_integer()) {
        const int64_t raw = in.get<int64_t>();
        for (const EnumValueName& n : names.values)
            if (raw == n.value) return storeInteger(value, self.valueSize, raw);
        return ctx.error(std::to_string(raw) + " is not a " + names.typeName + " (one of " + known() + ")");
    }
    ctx.error(std::string("expected a ") + names.typeName + " name, found " + jsonKindName(in));
}

// Asks the access functions for the size and for each entry's address, so one function serves
// every vector and array type. An empty list gives [] and not null.
void writeList(const ValueCodec& self, const void* value, nlohmann::json& out, const WriteContext& ctx) {
    out = nlohmann::json::array();
    const size_t count = self.list->size(value);
    for (size_t i = 0; i < count; ++i) {
        nlohmann::json item;
        self.element->write(self.list->at(const_cast<void*>(value), i), item, ctx);
        out.push_back(std::move(item));
    }
}

void readList(const ValueCodec& self, void* value, const nlohmann::json& in, ReadContext& ctx) {
    if (!in.is_array()) return ctx.error(std::string("expected a list, found ") + jsonKindName(in));
    if (const std::string why = tooManyEntries(in.size(), ctx); !why.empty()) return ctx.error(why);
    // For a vector this drops the old entries and makes defaults, so an entry that fails to read
    // stays at its default. For a std::array it does nothing, and the size comparison below then
    // catches a wrong count: three entries for an array of four are refused with the array
    // untouched. Sizing once before the loop also keeps entry addresses steady, which readRef's
    // callbacks rely on.
    if (self.list->resize) self.list->resize(value, in.size());
    const size_t count = self.list->size(value);
    if (in.size() != count)
        return ctx.error("expected " + std::to_string(count) + " entries, found " + std::to_string(in.size()));
    for (size_t i = 0; i < in.size(); ++i) {
        FieldScope scope(ctx, i);
        self.element->read(self.list->at(value, i), in[i], ctx);
    }
}

void writeRef(const ValueCodec& self, const void* value, nlohmann::json& out, const WriteContext& ctx) {
    const Object* target = self.ref->target(value);
    if (!target) {
        out = nullptr;
        return;
    }
    out = ctx.referenceTo(target);
}

// Null clears the reference at once. A string is handed on for later, since the object it names
// may not have been read yet, and the field keeps its old target until the callback assigns the
// new one.
void readRef(const ValueCodec& self, void* value, const nlohmann::json& in, ReadContext& ctx) {
    if (in.is_null()) return self.ref->assign(value, nullptr);
    if (!in.is_string()) return ctx.error(std::string("expected a reference \"@path\", found ") + jsonKindName(in));
    // Copied to a local so that the callback holds the function pointer itself and does not depend
    // on `self`.
    void (*assign)(void*, Object*) = self.ref->assign;
    ctx.deferReference(in.get<std::string>(), self.ref->accepts, [assign, value](Object* target) { assign(value, target); });
}

// Gives writeRecord the signature a codec needs; the type comes from calling the staticType
// function that makeCodec stored in `record`.
void writeRecordValue(const ValueCodec& self, const void* value, nlohmann::json& out, const WriteContext& context) {
    writeRecord(self.record(), value, out, context);
}

void readRecordValue(const ValueCodec& self, void* value, const nlohmann::json& in, ReadContext& context) {
    readRecord(self.record(), value, in, context);
}

// Copies field by field through the codecs instead of assigning the whole record, so that
// references and events nested in it are remapped to the clone's objects.
void copyRecord(const TypeInfo& type, void* destination, const void* source, const CopyContext& context) {
    for (const FieldInfo& field : type.fields)
        field.codec->copy(field.address(destination), field.address(const_cast<void*>(source)), context);
}

// Reads an argument of any kind as a number: true is 1, and no argument or an object is 0. A
// string goes through std::stod, which takes a leading number, so "2.5s" gives 2.5.
double numericArgument(const EventArgument& argument) {
    if (auto* i = std::get_if<int>(&argument)) return *i;
    if (auto* f = std::get_if<float>(&argument)) return *f;
    if (auto* b = std::get_if<bool>(&argument)) return *b ? 1.0 : 0.0;
    if (auto* s = std::get_if<std::string>(&argument)) {
        try {
            // std::stod throws both for text without a number and for one out of range; either way
            // the result is 0.
            return std::stod(*s);
        } catch (...) {
            return 0.0;
        }
    }
    return 0.0;
}

// Floats come out of std::to_string with six decimals, so 0.5 becomes "0.500000". No argument, or
// an object, gives an empty string.
std::string stringArgument(const EventArgument& argument) {
    if (auto* s = std::get_if<std::string>(&argument)) return *s;
    if (auto* i = std::get_if<int>(&argument)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&argument)) return std::to_string(*f);
    if (auto* b = std::get_if<bool>(&argument)) return *b ? "true" : "false";
    return {};
}

// Null when the argument is not an object handle, and also when the handle no longer resolves, so
// callers have to check the result.
Object* objectArgument(const EventArgument& argument) {
    if (auto* h = std::get_if<ObjectHandle>(&argument)) return Object::resolve(*h);
    return nullptr;
}

}  // namespace detail
}  // namespace engine
