/*
 * Records a world as JSON: scene and clock, a flat list of objects with their component fields,
 * the registered sections, the store if there is one, then a hash of all that. write() streams
 * this through a JsonTextWriter, and capture() runs the same write and parses its compact text
 * into a tree. canonicalize() and pretty() bring a tree to the float values and the layout that
 * the writer produces. The label comes after the hash, so dumps that differ only in their label
 * have the same hash.
 */
#include "engine/content/StateDump.h"

#include <cstdio>
#include <cstdlib>

#include "engine/content/JsonTextWriter.h"
#include "engine/core/FloatText.h"
#include "engine/object/World.h"
#include "engine/reflect/FieldContext.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/store/Store.h"

namespace engine {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Climbs to the topmost parent and looks for that very object among the world's roots. A detached
// prefab has a top that is not in the list.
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
        // A null reference is written as an empty string, which sets it apart from the forms
        // below, since each of those starts with a mark.
        if (!target) return {};
        const GameObject* object = dynamic_cast<const GameObject*>(target);
        // A component is named by its object's path and its own type. A Light on a placed object
        // with path Room/Lamp gives "@Room/Lamp:Light"; on an object outside the tree it gives
        // "$Room/Lamp:Light".
        const Component* component = object ? nullptr : dynamic_cast<const Component*>(target);
        if (component) object = &component->gameObject();
        if (!object) return "?" + target->type().name;
        // Objects outside the tree are templates held for copying.
        const std::string path = (isPlaced(*object, world_) ? "@" : "$") + object->path();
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
    // Built on first use, so addSection() can run from static initialisers in any order.
    static std::vector<NamedSection> list;
    return list;
}

ordered_json vec(const Vec3& v) { return ordered_json::array({v.x, v.y, v.z}); }

void writeObject(const GameObject& object, const DumpWriter& writer, JsonTextWriter& out) {
    out.beginObject();
    out.key("path");
    out.text(object.path());
    out.key("name");
    out.text(object.name());
    out.key("tag");
    out.text(object.tag());
    out.key("active");
    out.value(ordered_json(object.activeSelf()));
    out.key("activeInHierarchy");
    out.value(ordered_json(object.activeInHierarchy()));
    out.key("position");
    out.value(vec(object.transform().position()));
    out.key("rotation");
    out.value(vec(object.transform().eulerAngles()));
    out.key("components");
    out.beginArray();
    json value;
    for (const auto& component : object.components()) {
        out.beginObject();
        out.key("type");
        out.text(component->type().name);
        out.key("fields");
        out.beginObject();
        component->type().forEachField(component.get(), [&](const FieldInfo& field, void* address) {
            // Fields whose codec does not write are left out altogether, key included.
            if (!field.codec->writes()) return;
            // The variable is shared by all fields, so it goes back to null to keep one field's
            // value from leaking into the next.
            value = json();
            field.codec->write(address, value, writer);
            out.key(field.name);
            out.value(value);
        });
        out.endObject();
        out.endObject();
    }
    out.endArray();
    out.endObject();
    // Children follow their parent in the same array rather than nesting inside it, so the path is
    // what shows the hierarchy.
    for (const auto& child : object.children()) writeObject(*child, writer, out);
}

}  // namespace

// Rounds every float in a tree as the writer does, going down through lists and objects. Integers,
// strings and booleans stay as they are; a double of 0.10000000149011612 becomes 0.1.
void StateDump::canonicalize(ordered_json& value) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        value = std::strtod(floatText(static_cast<float>(d)).c_str(), nullptr);
    } else if (value.is_structured()) {
        for (auto& item : value) canonicalize(item);
    }
}

bool StateDump::addSection(std::string name, Section section) {
    // Sections are dumped in the order they were added, and that order affects the hash. The
    // constant result lets a static variable's initialiser do the registering.
    sections().push_back({std::move(name), std::move(section)});
    return true;
}

std::string StateDump::hash(std::string_view text) {
    // Same start value and steps as JsonTextWriter's running hash, so hashing a finished compact
    // text gives the digits that write() reports for it.
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits for 64 bits, and the terminating null.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::string StateDump::write(World& world, JsonTextWriter& out, std::string_view label) {
    out.beginObject();
    out.key("scene");
    out.text(world.currentSceneName());
    out.key("frame");
    out.value(ordered_json(world.time().frameCount));
    out.key("time");
    out.value(ordered_json(world.time().time));
    out.key("timeScale");
    out.value(ordered_json(world.time().timeScale));
    DumpWriter writer(world);
    out.key("objects");
    out.beginArray();
    for (const auto& root : world.roots())
        if (!root->isDestroying()) writeObject(*root, writer, out);
    out.endArray();
    {
        WorldScope scope(world);
        for (const NamedSection& s : sections()) {
            out.key(s.name);
            out.value(s.section(world));
        }
    }
    // A world without a Store gets no "store" key at all.
    if (const Store* store = world.findService<Store>()) {
        out.key("store");
        out.value(store->toJson());
    }
    // The hash is of the compact text of everything before it, as if the dump ended here.
    out.endCompact("}");
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(out.compactHash()));
    // The compact text is closed by now, so the hash and the label reach only the indented text
    // and cannot alter the hash.
    out.key("hash");
    out.text(std::string_view(text));
    if (!label.empty()) {
        out.key("label");
        out.text(label);
    }
    out.endObject();
    return text;
}

ordered_json StateDump::capture(World& world) {
    // One writer makes every dump: the tree is read back from the compact text it writes.
    JsonTextWriter out({.keepCompact = true});
    const std::string hashText = write(world, out);
    ordered_json dump = ordered_json::parse(out.compact());  // closed by endCompact
    // The compact text was closed before the hash was written, so the parsed tree lacks it and it
    // is added here.
    dump["hash"] = hashText;
    return dump;
}

}  // namespace engine

namespace engine {

// Here indent is the column of the line the value starts on; that first line is not padded, as the
// caller has already placed it. {"a":[1,2]} at indent 0 gives an opening brace, then "a": [1, 2]
// two spaces in, then a closing brace at column 0.
std::string StateDump::pretty(const ordered_json& value, int indent) {
    const std::string pad(static_cast<size_t>(indent) + 2, ' ');
    const std::string close(static_cast<size_t>(indent), ' ');
    if (value.is_object()) {
        if (value.empty()) return "{}";
        std::string out = "{\n";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            // Dumping the key as a JSON string adds the quotes and any escapes it needs.
            out += (first ? "" : ",\n") + pad + ordered_json(it.key()).dump() + ": " + pretty(it.value(), indent + 2);
            first = false;
        }
        return out + "\n" + close + "}";
    }
    if (value.is_array()) {
        if (value.empty()) return "[]";
        // The same limit of eight as in JsonTextWriter::write(). The two must change together, or
        // a dump would be laid out differently depending on which one wrote it.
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
