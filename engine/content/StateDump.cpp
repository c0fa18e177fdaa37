/*
 * Turns a world into ordered JSON whose text can be compared between runs. Capture writes the
 * world's header values, walks the object tree into one flat list, then adds the registered
 * sections and the store. Only after that are the floats canonicalized and the compact text
 * hashed, so the hash covers the final values. The pretty printer is separate and has no part in
 * the hash.
 */
#include "engine/content/StateDump.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/FloatText.h"
#include "engine/object/World.h"
#include "engine/reflect/FieldContext.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/store/Store.h"

namespace engine {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Climbs to the topmost ancestor and looks for that very object, by address, among the world's
// roots.
bool isPlaced(const GameObject& object, const World& world) {
    const GameObject* root = &object;
    while (root->parent()) root = root->parent();
    for (const auto& r : world.roots())
        if (r.get() == root) return true;
    return false;
}

class DumpWriter final : public WriteContext {
public:
    explicit DumpWriter(const World& world) : world_(world) {}
    std::string referenceTo(const Object* target) const override {
        if (!target) return {};
        const GameObject* object = dynamic_cast<const GameObject*>(target);
        const Component* component = object ? nullptr : dynamic_cast<const Component*>(target);
        if (component) object = &component->gameObject();
        // A target that is neither a game object nor a component has no path, so only its type is
        // given, after a question mark.
        if (!object) return "?" + target->type().name;
        // Objects outside the tree are templates held for copying.
        const std::string path = (isPlaced(*object, world_) ? "@" : "$") + object->path();
        // A component of type T on a placed object with path P gives "@P:T"; the object itself
        // gives "@P".
        return component ? path + ":" + component->type().name : path;
    }

private:
    const World& world_;
};

struct NamedSection {
    std::string name;
    StateDump::Section section;
};

std::vector<NamedSection>& sections() {
    static std::vector<NamedSection> list;
    return list;
}

ordered_json vec(const Vec3& v) { return ordered_json::array({v.x, v.y, v.z}); }

// Appends the object before its children, so the list is flat and a parent comes ahead of its
// descendants; nesting shows only in the paths.
void dumpObject(const GameObject& object, const DumpWriter& writer, ordered_json& out) {
    ordered_json entry;
    entry["path"] = object.path();
    entry["name"] = object.name();
    entry["tag"] = object.tag();
    entry["active"] = object.activeSelf();
    entry["activeInHierarchy"] = object.activeInHierarchy();
    entry["position"] = vec(object.transform().position());
    entry["rotation"] = vec(object.transform().eulerAngles());
    ordered_json components = ordered_json::array();
    for (const auto& component : object.components()) {
        ordered_json c;
        c["type"] = component->type().name;
        ordered_json fields = ordered_json::object();
        component->type().forEachField(component.get(), [&](const FieldInfo& field, void* address) {
            // Fields whose codec does not write are left out altogether rather than dumped as
            // null.
            if (!field.codec->writes()) return;
            json value;
            field.codec->write(address, value, writer);
            // The codec fills a plain json value, while the enclosing object is an ordered one, so
            // fields stay in the order they are visited.
            fields[field.name] = ordered_json(value);
        });
        c["fields"] = std::move(fields);
        components.push_back(std::move(c));
    }
    entry["components"] = std::move(components);
    out.push_back(std::move(entry));
    for (const auto& child : object.children()) dumpObject(*child, writer, out);
}

}  // namespace

void StateDump::canonicalize(ordered_json& value) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Goes through float and its shortest text, then back to double: 0.1f widened to double
        // would print as 0.10000000149011612, but comes out as 0.1. Values held as double, such as
        // the world time, are rounded to float precision too. Integers are not touched.
        value = std::strtod(floatText(static_cast<float>(d)).c_str(), nullptr);
    } else if (value.is_structured()) {
        for (auto& item : value) canonicalize(item);
    }
}

bool StateDump::addSection(std::string name, Section section) {
    sections().push_back({std::move(name), std::move(section)});
    // The constant result lets a call serve as the initialiser of a static variable.
    return true;
}

std::string StateDump::hash(std::string_view text) {
    uint64_t h = 14695981039346656037ull;
    // Read as unsigned, since a signed char of 0x80 or more would be sign-extended and flip the
    // upper bits of the hash as well.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen digits and the terminator; the format pads small values with zeros.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

ordered_json StateDump::capture(World& world) {
    ordered_json dump;
    dump["scene"] = world.currentSceneName();
    dump["frame"] = world.time().frameCount;
    dump["time"] = world.time().time;
    dump["timeScale"] = world.time().timeScale;
    DumpWriter writer(world);
    ordered_json objects = ordered_json::array();
    for (const auto& root : world.roots())
        if (!root->isDestroying()) dumpObject(*root, writer, objects);
    dump["objects"] = std::move(objects);
    {
        WorldScope scope(world);
        // Assignment by key means a section named like an earlier entry replaces its value instead
        // of adding a second one.
        for (const NamedSection& s : sections()) dump[s.name] = s.section(world);
    }
    if (const Store* store = world.findService<Store>()) dump["store"] = ordered_json(store->toJson());
    canonicalize(dump);
    // The right side of an assignment is evaluated first, so the text is taken before the "hash"
    // key exists. To check a dump, remove that key and hash the compact text again.
    dump["hash"] = hash(dump.dump());
    return dump;
}

}  // namespace engine

namespace engine {

// The indent is that of the line the value starts on. The opening bracket gets no padding, because
// the caller has already written the key or the padding before it.
std::string StateDump::pretty(const ordered_json& value, int indent) {
    const std::string pad(static_cast<size_t>(indent) + 2, ' ');
    const std::string close(static_cast<size_t>(indent), ' ');
    if (value.is_object()) {
        if (value.empty()) return "{}";
        std::string out = "{\n";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            // The key is dumped as a JSON string so that quotes and control characters in it are
            // escaped.
            out += (first ? "" : ",\n") + pad + ordered_json(it.key()).dump() + ": " + pretty(it.value(), indent + 2);
            first = false;
        }
        return out + "\n" + close + "}";
    }
    if (value.is_array()) {
        if (value.empty()) return "[]";
        // Up to eight scalars share a line, as in [1.0, 2.0, 3.0]. A ninth item, or one nested
        // array or object, even an empty one, puts each item on its own line.
        bool plain = value.size() <= 8;
        for (const auto& item : value) plain = plain && !item.is_structured();
        if (plain) {
            std::string out = "[";
            for (size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + value[i].dump();
            return out + "]";
        }
        std::string out = "[\n";
        for (size_t i = 0; i < value.size(); ++i) out += (i ? ",\n" : "") + pad + pretty(value[i], indent + 2);
        return out + "\n" + close + "]";
    }
    return value.dump();
}

}  // namespace engine
