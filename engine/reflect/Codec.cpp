#include "engine/reflect/Codec.h"

#include "engine/reflect/TypeBuilder.h"

namespace engine {

std::string ReadContext::fieldPath() const {
    std::string path;
    for (const std::string& part : fieldPath_) {
        if (!path.empty() && part.front() != '[') path += '.';
        path += part;
    }
    return path;
}

namespace detail {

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
        out[i] = in[i].get<float>();
        if (!std::isfinite(out[i])) {
            context.error("entry " + std::to_string(i) + " (" + in[i].dump() + ") is out of range for float");
            return false;
        }
    }
    return true;
}

namespace {

// "#rrggbb" or "#rrggbbaa", every digit checked: a partial parse would read a typo as another colour.
bool parseHexColor(const std::string& text, uint32_t& raw) {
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
    if (text.size() == 7) raw = (raw << 8) | 0xFF;
    return true;
}

template <class T>
ValueCodec copyable(std::string name) {
    ValueCodec c;
    c.typeName = std::move(name);
    c.copy = [](void* d, const void* s, const CopyContext&) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
    return c;
}

}  // namespace

const ValueCodec& stringCodec() {
    static const ValueCodec codec = [] {
        ValueCodec c = copyable<std::string>("string");
        c.write = [](const void* v, nlohmann::json& out, const WriteContext&) { out = *static_cast<const std::string*>(v); };
        c.read = [](void* v, const nlohmann::json& in, ReadContext& ctx) {
            if (!in.is_string()) return ctx.error(std::string("expected a string, found ") + jsonKindName(in));
            *static_cast<std::string*>(v) = in.get<std::string>();
        };
        return c;
    }();
    return codec;
}

const ValueCodec& vec2Codec() {
    static const ValueCodec codec = [] {
        ValueCodec c = copyable<Vec2>("Vec2");
        c.write = [](const void* v, nlohmann::json& out, const WriteContext&) {
            const Vec2& p = *static_cast<const Vec2*>(v);
            out = nlohmann::json::array({p.x, p.y});
        };
        c.read = [](void* v, const nlohmann::json& in, ReadContext& ctx) {
            float xy[2] = {0, 0};
            if (readFloatArray(in, xy, 2, 2, ctx)) *static_cast<Vec2*>(v) = {xy[0], xy[1]};
        };
        return c;
    }();
    return codec;
}

const ValueCodec& vec3Codec() {
    static const ValueCodec codec = [] {
        ValueCodec c = copyable<Vec3>("Vec3");
        c.write = [](const void* v, nlohmann::json& out, const WriteContext&) {
            const Vec3& p = *static_cast<const Vec3*>(v);
            out = nlohmann::json::array({p.x, p.y, p.z});
        };
        c.read = [](void* v, const nlohmann::json& in, ReadContext& ctx) {
            float xyz[3] = {0, 0, 0};
            if (readFloatArray(in, xyz, 3, 2, ctx)) *static_cast<Vec3*>(v) = {xyz[0], xyz[1], xyz[2]};
        };
        return c;
    }();
    return codec;
}

const ValueCodec& colorCodec() {
    static const ValueCodec codec = [] {
        ValueCodec c = copyable<Color>("Color");
        c.write = [](const void* v, nlohmann::json& out, const WriteContext&) {
            const Color& k = *static_cast<const Color*>(v);
            out = nlohmann::json::array({k.r, k.g, k.b, k.a});
        };
        c.read = [](void* v, const nlohmann::json& in, ReadContext& ctx) {
            // [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
            if (in.is_string()) {
                const std::string text = in.get<std::string>();
                uint32_t raw = 0;
                if (parseHexColor(text, raw)) {
                    *static_cast<Color*>(v) = {((raw >> 24) & 0xFF) / 255.0f, ((raw >> 16) & 0xFF) / 255.0f,
                                               ((raw >> 8) & 0xFF) / 255.0f, (raw & 0xFF) / 255.0f};
                    return;
                }
                return ctx.error("\"" + text + "\" is not a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a])");
            }
            float rgba[4] = {1, 1, 1, 1};
            if (readFloatArray(in, rgba, 4, 3, ctx)) *static_cast<Color*>(v) = {rgba[0], rgba[1], rgba[2], rgba[3]};
        };
        return c;
    }();
    return codec;
}

const ValueCodec& eventCodec() {
    static const ValueCodec codec = [] {
        ValueCodec c;
        c.typeName = "event";
        c.write = [](const void* v, nlohmann::json& out, const WriteContext& ctx) {
            const Event& event = *static_cast<const Event*>(v);
            out = nlohmann::json::array();
            for (const PersistentCall& call : event.persistentCalls()) {
                nlohmann::json entry;
                const Object* target = Object::resolve(call.target);
                entry["target"] = target ? nlohmann::json(ctx.referenceTo(target)) : nlohmann::json(nullptr);
                entry["method"] = call.method;
                std::visit([&](const auto& a) {
                    using A = std::decay_t<decltype(a)>;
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
        c.read = [](void* v, const nlohmann::json& in, ReadContext& ctx) {
            Event& event = *static_cast<Event*>(v);
            if (!in.is_array()) return ctx.error(std::string("expected a list of calls, found ") + jsonKindName(in));
            auto& calls = event.persistentCalls();
            calls.clear();
            calls.resize(in.size());
            for (size_t i = 0; i < in.size(); ++i) {
                FieldScope scope(ctx, i);
                const nlohmann::json& entry = in[i];
                if (!entry.is_object() || !entry.contains("target") || !entry.contains("method") || !entry["method"].is_string()) {
                    ctx.error("a call needs \"target\" and \"method\"");
                    continue;
                }
                calls[i].method = entry["method"].get<std::string>();
                const size_t index = i;
                if (!entry["target"].is_string()) {
                    ctx.error("\"target\" must be a reference \"@path:Type\"");
                    continue;
                }
                ctx.deferReference(entry["target"].get<std::string>(), [](Object* o) { return o != nullptr; },
                                   [&event, index](Object* target) {
                                       event.persistentCalls()[index].target = target ? target->handle() : ObjectHandle{};
                                   });
                if (!entry.contains("arg")) continue;
                const nlohmann::json& arg = entry["arg"];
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

void writeRecord(const TypeInfo& type, const void* record, nlohmann::json& out, const WriteContext& context) {
    out = nlohmann::json::object();
    type.forEachFieldOfRecord(const_cast<void*>(record), [&](const FieldInfo& field, void* address) {
        field.codec->write(address, out[field.name], context);
    });
}

void readRecord(const TypeInfo& type, void* record, const nlohmann::json& in, ReadContext& context) {
    if (!in.is_object()) return context.error("expected an object with the fields of " + type.name + ", found " + jsonKindName(in));
    for (auto it = in.begin(); it != in.end(); ++it) {
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : type.fields)
            if (f.name == it.key()) field = &f;
        FieldScope scope(context, it.key());
        if (!field) {
            context.error(type.name + " has no field \"" + it.key() + "\"");
            continue;
        }
        field->codec->read(field->address(record), it.value(), context);
    }
}

void copyRecord(const TypeInfo& type, void* destination, const void* source, const CopyContext& context) {
    for (const FieldInfo& field : type.fields)
        field.codec->copy(field.address(destination), field.address(const_cast<void*>(source)), context);
}

double numericArgument(const EventArgument& argument) {
    if (auto* i = std::get_if<int>(&argument)) return *i;
    if (auto* f = std::get_if<float>(&argument)) return *f;
    if (auto* b = std::get_if<bool>(&argument)) return *b ? 1.0 : 0.0;
    if (auto* s = std::get_if<std::string>(&argument)) {
        try {
            return std::stod(*s);
        } catch (...) {
            return 0.0;
        }
    }
    return 0.0;
}

std::string stringArgument(const EventArgument& argument) {
    if (auto* s = std::get_if<std::string>(&argument)) return *s;
    if (auto* i = std::get_if<int>(&argument)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&argument)) return std::to_string(*f);
    if (auto* b = std::get_if<bool>(&argument)) return *b ? "true" : "false";
    return {};
}

Object* objectArgument(const EventArgument& argument) {
    if (auto* h = std::get_if<ObjectHandle>(&argument)) return Object::resolve(*h);
    return nullptr;
}

}  // namespace detail
}  // namespace engine
