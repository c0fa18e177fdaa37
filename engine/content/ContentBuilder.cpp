/*
 * Turns scene and template JSON into game objects in two phases. planScene() and planTemplate()
 * expand documents into a tree of ContentNode, with templates put in place and overrides folded
 * in, and need no World. build() then makes the objects detached, reads their fields, resolves
 * references, checks event hooks and, when asked, attaches the roots. That order matters, because
 * a reference may name any object in the plan. The plan holds the documents, since its fields
 * point into their JSON. Problems go to the ContentReport, and work goes on with whatever is still
 * usable.
 */
#include "engine/content/ContentBuilder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "engine/content/ContentLibrary.h"
#include "engine/object/World.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Event.h"
#include "engine/reflect/FieldContext.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {
namespace {

using nlohmann::json;

// Entries the list leaves out keep the values `out` came in with, so the caller picks the default:
// [2, 3] gives (2, 3, 1) for scale, which starts at ones, and (2, 3, 0) for position, which starts
// at zero. `out` is written only after every entry has passed.
bool readVec(const json& value, Vec3& out, size_t minCount, std::string& error) {
    if (!value.is_array() || value.size() < minCount || value.size() > 3) {
        error = "expected a list of " + std::to_string(minCount) + " to 3 numbers, found " + detail::jsonKindName(value);
        return false;
    }
    float v[3] = {out.x, out.y, out.z};
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) {
            error = "entry " + std::to_string(i) + " is not a number";
            return false;
        }
        v[i] = value[i].get<float>();
        // A number such as 1e39 is valid JSON but lies past float's largest value, about 3.4e38.
        if (!std::isfinite(v[i])) {
            error = "entry " + std::to_string(i) + " (" + value[i].dump() + ") is out of range for float";
            return false;
        }
    }
    out = {v[0], v[1], v[2]};
    return true;
}

void visitNodes(std::vector<std::unique_ptr<ContentNode>>& nodes, const std::function<void(ContentNode&)>& visit) {
    for (auto& node : nodes) {
        visit(*node);
        visitNodes(node->children, visit);
    }
}

// Follows the path one name at a time: for "Body/Arm" it looks for Body among the node's children,
// then for Arm among Body's. A missing step ends the walk with nullptr, and of several siblings
// with one name the first is taken.
ContentNode* findChild(ContentNode& node, const std::string& path) {
    ContentNode* current = &node;
    size_t start = 0;
    while (current && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        ContentNode* next = nullptr;
        for (auto& child : current->children)
            if (child->name == part) {
                next = child.get();
                break;
            }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return current;
}

// An unset argument fits any method, and an int also fits a Float method, but a float does not fit
// an Int one: 2.5 gives `takes a whole number, but "arg" is a number`. `why` is filled only when
// the result is false.
bool argumentFits(ArgumentKind kind, const EventArgument& argument, std::string& why) {
    if (std::holds_alternative<std::monostate>(argument)) return true;  // the caller's argument is handed on
    const bool fits = [&] {
        switch (kind) {
            case ArgumentKind::None: return false;
            case ArgumentKind::Int: return std::holds_alternative<int>(argument);
            case ArgumentKind::Float: return std::holds_alternative<int>(argument) || std::holds_alternative<float>(argument);
            case ArgumentKind::String: return std::holds_alternative<std::string>(argument);
            case ArgumentKind::Bool: return std::holds_alternative<bool>(argument);
            case ArgumentKind::Object: return std::holds_alternative<ObjectHandle>(argument);
        }
        return false;
    }();
    if (fits) return true;
    // Indexed by argument.index(), so the entries must keep the order of EventArgument's
    // alternatives.
    static const char* const given[] = {"nothing", "a whole number", "a number", "a string", "true/false", "a reference"};
    why = kind == ArgumentKind::None ? std::string("takes no argument, but \"arg\" is ") + given[argument.index()]
                                     : std::string("takes ") + (kind == ArgumentKind::Int ? "a whole number" : argumentKindName(kind)) +
                                           ", but \"arg\" is " + given[argument.index()];
    return false;
}

}  // namespace

std::string ContentNode::path() const {
    return parent ? parent->path() + "/" + name : name;
}

ContentBuilder::ContentBuilder(ContentLibrary& library, ContentReport& report) : library_(library), report_(report) {}

// ---- planning --------------------------------------------------------------------------------

const json* ContentBuilder::use(const std::string& file) {
    auto document = library_.document(file, report_);
    if (!document) return nullptr;
    // The plan takes its share of the document before the raw pointer is handed out, because each
    // ContentField points into this JSON until build() reads it. plan_ must therefore be set
    // before use() is called.
    plan_->documents.push_back(document);
    return document.get();
}

// Returns nullptr when the scene is unknown or its document as a whole is unusable. A single bad
// object is reported and left out, and the plan still comes back with the others, possibly with no
// roots at all.
std::unique_ptr<ContentPlan> ContentBuilder::planScene(const std::string& sceneName) {
    const std::string* file = library_.scenePath(sceneName);
    if (!file) return nullptr;
    auto plan = std::make_unique<ContentPlan>();
    plan_ = plan.get();
    plan->file = *file;
    const json* document = use(*file);
    if (!document) return nullptr;
    // contains() is asked before the subscript, because `[]` on a const json object must not be
    // given a missing key.
    if (!document->is_object() || !document->contains("objects") || !(*document)["objects"].is_array()) {
        report_.add(*file, "", "", "a scene is an object with a list \"objects\"");
        return nullptr;
    }
    for (auto it = document->begin(); it != document->end(); ++it)
        if (it.key() != "objects") report_.add(*file, "", it.key(), "unknown key (a scene has only \"objects\")");
    std::vector<std::string> templates;
    for (const json& object : (*document)["objects"])
        if (auto node = planObject(object, *file, nullptr, nullptr, templates)) plan->roots.push_back(std::move(node));
    // Objects are found by path from the roots (by scripts, tools and the game): a second root of
    // the same name is never found, and whatever it holds (a second level shell) is either dead
    // weight or, worse, the part that plays.
    std::map<std::string, int> rootNames;
    for (const auto& root : plan->roots)
        if (++rootNames[root->name] == 2)
            report_.add(*file, root->name, "",
                        "two objects at the scene's root are named \"" + root->name +
                            "\": lookups by name reach only the first, so the second is never found");
    return plan;
}

// Plans the template by itself, with no instance name, so the root takes the file's "name" or,
// without one, the template's. Unlike planScene(), it returns nullptr rather than a plan without
// roots.
std::unique_ptr<ContentPlan> ContentBuilder::planTemplate(const std::string& templateName) {
    const std::string* file = library_.templatePath(templateName);
    if (!file) return nullptr;
    auto plan = std::make_unique<ContentPlan>();
    plan_ = plan.get();
    plan->file = *file;
    std::vector<std::string> templates;
    if (auto root = planTemplateRoot(templateName, *file, nullptr, "", templates)) plan->roots.push_back(std::move(root));
    return plan->roots.empty() ? nullptr : std::move(plan);
}

// Plans a template's file at the place where it is used: `parent` lets paths and depth carry on
// from the outer tree. `templates` is the chain of templates now being expanded. Its push and pop
// must stay paired, or planInstance() would see cycles that do not exist.
std::unique_ptr<ContentNode> ContentBuilder::planTemplateRoot(const std::string& name, const std::string& file, ContentNode* parent,
                                                              const std::string& instanceName, std::vector<std::string>& templates) {
    const json* document = use(file);
    if (!document) return nullptr;
    if (!document->is_object()) {
        report_.add(file, "", "", "a template is one object");
        return nullptr;
    }
    templates.push_back(name);
    // The instance's name is given before planning so that problems inside the template name the
    // object as it will appear in the scene.
    nextName_ = !instanceName.empty() ? instanceName : document->contains("name") ? std::string() : name;
    std::unique_ptr<ContentNode> node = planObject(*document, file, parent, nullptr, templates, true);
    // planObject() can return before it takes the name, for example at a limit, and a leftover
    // name would then go to the next object planned.
    nextName_.clear();
    templates.pop_back();
    return node;
}

std::unique_ptr<ContentNode> ContentBuilder::planObject(const json& object, const std::string& file, ContentNode* parent,
                                                        ContentNode* base, std::vector<std::string>& templates, bool templateRoot) {
    // Paths are made only for a report: made for every object, they cost the square of the depth.
    if (!object.is_object()) {
        report_.add(file, parent ? parent->path() : "", "", std::string("expected an object, found ") + detail::jsonKindName(object));
        return nullptr;
    }
    // Depth is asked first, so an object cut for its depth is not counted towards the object
    // limit. Both are asked ahead of the template branch, so instances are held to them as well.
    if (!depthAllowed(parent, file) || !objectAllowed(parent, file)) return nullptr;
    if (object.contains("template")) return planInstance(object, file, parent, base, templates, templateRoot);

    auto node = std::make_unique<ContentNode>();
    node->parent = parent;
    node->depth = parent ? parent->depth + 1 : 0;
    // A template's own references start at its root (the outermost object of its file).
    ContentNode* ownBase = templateRoot ? node.get() : base;
    // The name is taken by the first object planned after it was set, which is the template's
    // root, and cleared so that the children do not get it too. When that root is itself an
    // instance, planInstance() takes it instead, so the outermost name wins.
    if (!nextName_.empty()) {
        node->name = std::move(nextName_);
        nextName_.clear();
    } else if (object.contains("name") && object["name"].is_string()) {
        node->name = object["name"].get<std::string>();
    } else {
        node->name = "(unnamed)";
        report_.add(file, node->path(), "name", "an object needs a \"name\" (a string)");
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (key == "name" || readTransformKey(*node, key, it.value(), file)) continue;
        if (key == "components") {
            addComponentList(*node, it.value(), file, ownBase);
        } else if (key == "children") {
            if (!it->is_array()) {
                report_.add(file, node->path(), "children", "expected a list of objects");
                continue;
            }
            for (const json& child : *it)
                if (auto c = planObject(child, file, node.get(), ownBase, templates)) node->children.push_back(std::move(c));
        } else {
            report_.add(file, node->path(), key, "unknown key");
        }
    }
    return node;
}

// Plans the template in the object's place, then lays the object's other keys over the result. A
// template that is unknown, cyclic or fails to plan leaves an empty node, and the overrides are
// still applied to it, so mistakes in them are reported in the same run. A "template" that is not
// a string gives nullptr.
std::unique_ptr<ContentNode> ContentBuilder::planInstance(const json& object, const std::string& file, ContentNode* parent,
                                                          ContentNode* base, std::vector<std::string>& templates, bool templateRoot) {
    auto where = [parent] { return parent ? parent->path() + "/" : std::string(); };
    const json& templateName = object["template"];
    std::string instanceName = object.contains("name") && object["name"].is_string() ? object["name"].get<std::string>() : "";
    if (!nextName_.empty()) {
        instanceName = std::move(nextName_);
        nextName_.clear();
    }
    if (!templateName.is_string()) {
        report_.addUnbuilt(file, where() + instanceName, "template", "expected a template name");
        return nullptr;
    }
    const std::string name = templateName.get<std::string>();
    // planTemplateRoot() puts the instance's name ahead of the file's own "name", so an unnamed
    // instance of the template Door is called Door even if the file says Gate.
    if (instanceName.empty()) instanceName = name;
    std::unique_ptr<ContentNode> node;
    // The list holds the templates open at this moment, not all those used so far, so two Doors
    // side by side are fine. If A contains B and B contains A, the chain is A, B when A comes up
    // again, and the report reads "A -> B -> A".
    if (std::find(templates.begin(), templates.end(), name) != templates.end()) {
        std::string cycle;
        for (const std::string& t : templates) cycle += t + " -> ";
        report_.addUnbuilt(file, where() + instanceName, "template", "template cycle: " + cycle + name);
    } else if (const std::string* templateFile = library_.templatePath(name)) {
        node = planTemplateRoot(name, *templateFile, parent, instanceName, templates);
    } else {
        report_.addUnbuilt(file, where() + instanceName, "template", "unknown template \"" + name + "\"");
    }
    if (!node) {
        // An empty stand-in keeps the instance's name and place, so references to it still resolve.
        node = std::make_unique<ContentNode>();
        node->parent = parent;
        node->depth = parent ? parent->depth + 1 : 0;
        node->name = instanceName;
    }
    // Overrides are written in the file that places the instance, so references in them start at
    // that file's base and not at the inner template's root. If the instance is itself the root of
    // a template, this node is that base. For an instance placed directly by a scene the base is
    // null, which means the scene's roots.
    applyOverrides(*node, object, file, templateRoot ? node.get() : base, templates, true);
    return node;
}

bool ContentBuilder::objectAllowed(ContentNode* parent, const std::string& file) {
    // The count rises before the comparison, so exactly kMaxObjects requests pass and the next is
    // refused. objectsCut keeps the later refusals from adding a report line each.
    if (!plan_ || ++plan_->objects <= ContentNode::kMaxObjects) return true;
    if (!plan_->objectsCut)
        report_.addUnbuilt(file, parent ? parent->path() : "", parent ? "children" : "objects",
                           "the scene has more than " + std::to_string(ContentNode::kMaxObjects) +
                               " objects (templates expanded); this one and every later one are left out");
    plan_->objectsCut = true;
    return false;
}

bool ContentBuilder::componentAllowed(ContentNode& node, const std::string& file, const std::string& field) {
    // The limit for the whole scene is tested before the one for the object. Only an accepted
    // component raises the scene's count, so those refused by a full object use up none of it. A
    // caller that gets true is expected to add the component.
    if (plan_ && plan_->components >= ContentNode::kMaxSceneComponents) {
        if (!plan_->componentsCut)
            report_.addUnbuilt(file, node.path(), field,
                               "the scene has more than " + std::to_string(ContentNode::kMaxSceneComponents) +
                                   " components (templates expanded); this one and every later one are left out");
        plan_->componentsCut = true;
        return false;
    }
    if (node.components.size() < ContentNode::kMaxComponents) {
        if (plan_) ++plan_->components;
        return true;
    }
    // Once per object: the first component past the bound names it.
    if (!node.componentsCut)
        report_.addUnbuilt(file, node.path(), field,
                           "the object has more than " + std::to_string(ContentNode::kMaxComponents) +
                               " components; this one and every later one are left out");
    node.componentsCut = true;
    return false;
}

bool ContentBuilder::depthAllowed(ContentNode* parent, const std::string& file) {
    // A root has depth 0, so nodes at kMaxDepth are still made and their children are the first to
    // be refused. Planning, visitNodes() and makeObject() recurse once per level, so this limit
    // also bounds their use of the stack.
    if (!parent || parent->depth + 1 <= ContentNode::kMaxDepth) return true;
    // Reported once for the object whose children are too deep; it stays and they are cut.
    if (!parent->depthReported) {
        parent->depthReported = true;
        report_.addUnbuilt(file, parent->path(), "children",
                           "objects are nested more than " + std::to_string(ContentNode::kMaxDepth) +
                               " deep; the objects below this one are left out");
    }
    return false;
}

// Changes a planned node in place and calls itself for each entry under "children". `isInstance`
// is true for the object that names the template and false for objects inside it. `file` and
// `base` stay those of the overriding document all the way down, so reports and references belong
// to the override and not to the template.
void ContentBuilder::applyOverrides(ContentNode& node, const json& overrides, const std::string& file, ContentNode* base,
                                    std::vector<std::string>& templates, bool isInstance) {
    if (!overrides.is_object()) {
        report_.add(file, node.path(), "", std::string("expected an object of overrides, found ") + detail::jsonKindName(overrides));
        return;
    }
    // nlohmann::json keeps object keys sorted, so the order in the file has no effect.
    // "addChildren" comes before "children", which lets an override reach a child that the same
    // block adds.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& key = it.key();
        const json& value = it.value();
        if (isInstance && key == "template") continue;
        if (key == "name") {
            // planInstance() has already settled the instance's name, so only the value's type is
            // checked here; an object inside the template is renamed at this point.
            if (isInstance) {
                if (!value.is_string()) report_.add(file, node.path(), "name", "expected a string");
            } else if (value.is_string()) node.name = value.get<std::string>();
            else report_.add(file, node.path(), "name", "expected a string");
        } else if (readTransformKey(node, key, value, file)) {
        } else if (key == "components") {
            if (!value.is_object()) {
                report_.add(file, node.path(), "components", "overrides are an object of component types: {\"Type\": {fields}}");
                continue;
            }
            for (auto c = value.begin(); c != value.end(); ++c) {
                const std::string field = "components." + c.key();
                const TypeInfo* type = componentType(c.key(), file, node.path(), field);
                if (!type) continue;
                if (!c->is_object()) {
                    report_.add(file, node.path(), field, "expected an object of field values");
                    continue;
                }
                // An exact type match is preferred to a derived one. An override for AudioSource
                // changes the AudioSource on an object that also has a Music, changes the Music if
                // that is all there is, and adds a new AudioSource if there is neither.
                auto target = std::find_if(node.components.begin(), node.components.end(),
                                           [&](const ContentComponent& cc) { return cc.type == type; });
                if (target == node.components.end())
                    target = std::find_if(node.components.begin(), node.components.end(),
                                          [&](const ContentComponent& cc) { return cc.type->isA(*type); });
                if (target == node.components.end()) {
                    if (!type->createComponent) {
                        report_.add(file, node.path(), field, "\"" + c.key() + "\" cannot be added as a component");
                        continue;
                    }
                    if (!componentAllowed(node, file, field)) continue;
                    node.components.push_back({type, {}, nullptr});
                    target = node.components.end() - 1;
                }
                for (auto f = c->begin(); f != c->end(); ++f) {
                    // Carries the override's own file and base, so problems are reported against
                    // the file that wrote the value. An override replaces a field's whole value: a
                    // list is not merged with the template's list.
                    ContentField entry{f.key(), &f.value(), file, base};
                    auto same = std::find_if(target->fields.begin(), target->fields.end(),
                                             [&](const ContentField& existing) { return existing.name == f.key(); });
                    // Replaced, not read twice: a second read of a list would strand the references
                    // the first read left pending.
                    if (same != target->fields.end()) *same = entry;
                    else target->fields.push_back(entry);
                }
            }
        } else if (key == "children") {
            if (!value.is_object()) {
                report_.add(file, node.path(), "children", "overrides of children are an object: {\"childName\": {overrides}}");
                continue;
            }
            for (auto c = value.begin(); c != value.end(); ++c) {
                ContentNode* child = findChild(node, c.key());
                if (!child) {
                    report_.add(file, node.path(), "children." + c.key(), "there is no child \"" + c.key() + "\" to override");
                    continue;
                }
                applyOverrides(*child, c.value(), file, base, templates, false);
            }
        } else if (key == "addChildren") {
            if (!value.is_array()) {
                report_.add(file, node.path(), "addChildren", "expected a list of objects");
                continue;
            }
            for (const json& child : value)
                if (auto c = planObject(child, file, &node, base, templates)) node.children.push_back(std::move(c));
        } else {
            report_.add(file, node.path(), key, "unknown key");
        }
    }
}

// Returns whether the key is one of these, not whether its value was good. A bad value is reported
// here, leaves the node as it was and still returns true; otherwise planObject() and
// applyOverrides() would report the key a second time as unknown.
bool ContentBuilder::readTransformKey(ContentNode& node, const std::string& key, const json& value, const std::string& file) {
    std::string error;
    if (key == "tag") {
        if (value.is_string()) node.tag = value.get<std::string>();
        else error = "expected a string";
    } else if (key == "active") {
        if (value.is_boolean()) node.active = value.get<bool>();
        else error = "expected true or false";
    } else if (key == "keepAcrossScenes") {
        if (!value.is_boolean()) error = "expected true or false";
        else if (node.parent) error = "only a root object can be kept across scenes";
        else node.keepAcrossScenes = value.get<bool>();
    } else if (key == "position") {
        Vec3 p{};
        if (readVec(value, p, 2, error)) node.position = p;
    } else if (key == "rotation") {
        Vec3 r{};
        if (value.is_number() && !std::isfinite(value.get<float>())) error = value.dump() + " is out of range for float";
        else if (value.is_number()) node.rotation = {0.0f, 0.0f, value.get<float>()};
        else if (readVec(value, r, 3, error)) node.rotation = r;
        else error = "expected degrees about z (a number) or [x, y, z]";
    } else if (key == "scale") {
        Vec3 s{1.0f, 1.0f, 1.0f};
        if (value.is_number() && !std::isfinite(value.get<float>())) error = value.dump() + " is out of range for float";
        else if (value.is_number()) node.scale = {value.get<float>(), value.get<float>(), value.get<float>()};
        else if (readVec(value, s, 2, error)) node.scale = s;
    } else {
        return false;
    }
    if (!error.empty()) report_.add(file, node.path(), key, error);
    return true;
}

// Accepts abstract component types on purpose of both callers: an override may name a base type to
// reach a derived component already on the object. Whoever goes on to create a component must
// check createComponent first.
const TypeInfo* ContentBuilder::componentType(const json& name, const std::string& file, const std::string& object,
                                              const std::string& field) {
    if (!name.is_string()) {
        report_.add(file, object, field, "a component needs a \"type\" (a string)");
        return nullptr;
    }
    const std::string typeName = name.get<std::string>();
    const TypeInfo* type = TypeRegistry::instance().find(typeName);
    if (!type) {
        report_.add(file, object, field, "unknown component type \"" + typeName + "\"");
        return nullptr;
    }
    if (!type->isComponent) {
        report_.add(file, object, field, "\"" + typeName + "\" is not a component type");
        return nullptr;
    }
    return type;
}

void ContentBuilder::addComponentList(ContentNode& node, const json& list, const std::string& file, ContentNode* base) {
    if (!list.is_array()) {
        report_.add(file, node.path(), "components", "expected a list of {\"type\": ..., fields}");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const std::string field = "components[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            report_.add(file, node.path(), field, "expected an object {\"type\": ..., fields}");
            continue;
        }
        const TypeInfo* type = componentType(entry.contains("type") ? entry["type"] : json(), file, node.path(), field + ".type");
        if (!type) continue;
        if (!type->createComponent) {
            report_.add(file, node.path(), field + ".type", "\"" + type->name + "\" cannot be created (it is abstract)");
            continue;
        }
        // Stops at the first refusal, since once a limit is reached no later entry of this list
        // could be accepted either.
        if (!componentAllowed(node, file, field)) break;
        ContentComponent component{type, {}, nullptr};
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "type") component.fields.push_back({it.key(), &it.value(), file, base});
        node.components.push_back(std::move(component));
    }
}

// ---- building --------------------------------------------------------------------------------

namespace {

// A reference waiting until every object exists. It copies the file, object and field names at the
// moment of reading, because the Reader has moved on to other fields by the time the reference is
// resolved. A null `base` means that the path starts at the scene's roots.
struct Deferred {
    std::string text;
    bool (*accepts)(Object*);
    std::function<void(Object*)> assign;
    std::string file, object, field;
    ContentNode* base;
};

// Receives what the codecs report and the references they cannot settle yet. readFields() must set
// file, object, prefix and base before each read, because both methods take their place from them.
// build() makes one Reader for the whole plan, so the limit on list entries is set once and not
// per field.
class Reader final : public ReadContext {
public:
    explicit Reader(ContentReport& report) : report_(report) { listEntriesLeft = ContentNode::kMaxSceneListEntries; }
    void error(std::string_view message) override { report_.add(file, object, prefix + fieldPath(), std::string(message)); }
    void deferReference(std::string reference, bool (*accepts)(Object*), std::function<void(Object*)> assign) override {
        deferred.push_back({std::move(reference), accepts, std::move(assign), file, object, prefix + fieldPath(), base});
    }

    std::string file, object, prefix;
    ContentNode* base = nullptr;
    std::vector<Deferred> deferred;

private:
    ContentReport& report_;
};


// The steps of ContentBuilder::build, in order: objects, fields, references, hooks, placement.

// Objects and components, detached, in file order.
void makeObject(World& world, ContentNode& node, GameObject* parent) {
    // The object's state is set and its components are added while it is detached, so activation
    // waits for placeRoots(), when fields and references are in place. `built` is recorded on
    // nodes and components because the later steps reach the live objects through the plan.
    GameObject& object = world.createDetached(node.name);
    if (parent) object.setParent(parent, false);
    object.setTag(node.tag);
    object.transform().localPosition = node.position;
    object.transform().localEulerAngles = node.rotation;
    object.transform().localScale = node.scale;
    if (!node.active) object.SetActive(false);
    node.built = &object;
    for (ContentComponent& component : node.components) component.built = &object.AddComponent(*component.type);
    for (auto& child : node.children) makeObject(world, *child, &object);
}

// Every authored field through its codec; references are deferred to the reader's list.
void readFields(ContentPlan& plan, Reader& reader) {
    visitNodes(plan.roots, [&](ContentNode& node) {
        for (ContentComponent& component : node.components) {
            for (const ContentField& field : component.fields) {
                // Set for each field and not for each node: after overrides, one component can
                // hold fields from several files, each with its own base for references.
                reader.file = field.file;
                reader.object = node.path();
                reader.prefix = "components." + component.type->name + ".";
                reader.base = field.base;
                const FieldInfo* info = component.type->findField(field.name);
                if (!info) {
                    FieldScope scope(reader, field.name);
                    reader.error(component.type->name + " has no field \"" + field.name + "\"");
                    continue;
                }
                FieldScope scope(reader, field.name);
                // Codecs report through the reader; anything that still throws is a value no
                // codec foresaw, and it stays a report line rather than ending the program.
                try {
                    info->codec->read(info->address(static_cast<Object*>(component.built)), *field.value, reader);
                } catch (const std::exception& e) {
                    reader.error(std::string("cannot be read: ") + e.what());
                }
            }
        }
    });
}

// References, once every object exists: "@path" (from the scene's roots, or from the field's
// base object), "@path:Type", "$Template[/path]".
struct ReferenceResolver {
    World& world;
    ContentLibrary& library;
    ContentReport& report;
    ContentPlan& plan;

    // Splits the text, finds the object, then picks the part that fits the field.
    // "@Level/Door:Music" loses its first character and is cut at the last colon, giving the path
    // Level/Door and the type Music. Without a type, fittingPart() chooses. nullptr comes with a
    // message in `error`, which build() reports.
    Object* resolve(const Deferred& d, std::string& error) const {
        std::string path = d.text;
        const bool isTemplate = !path.empty() && path[0] == '$';
        if (path.empty() || (path[0] != '@' && !isTemplate)) {
            error = "\"" + d.text + "\" is not a reference (\"@path\", \"@path:Type\" or \"$Template\")";
            return nullptr;
        }
        path.erase(0, 1);
        std::string typeName;
        if (const size_t colon = path.rfind(':'); colon != std::string::npos) {
            typeName = path.substr(colon + 1);
            path.resize(colon);
        }
        GameObject* object = isTemplate ? findInTemplate(path, error) : findInScene(path, d.base);
        if (!object) {
            // findInTemplate() may already have given a more exact reason, which is kept.
            // Otherwise the message quotes the reference without its ":Type", as it is the object
            // that is missing.
            if (error.empty())
                error = "there is no object \"" + d.text.substr(0, d.text.size() - (typeName.empty() ? 0 : typeName.size() + 1)) + "\"";
            return nullptr;
        }
        return typeName.empty() ? fittingPart(*object, d, error) : namedPart(*object, typeName, d, error);
    }

    // "$Name/child/path": the template's object, built once per world.
    GameObject* findInTemplate(const std::string& path, std::string& error) const {
        // "$Door/Handle" gives the name Door; as the path is longer than that, Handle is then
        // looked up below the template's object. A null result with no error set gets the general
        // message in resolve().
        const std::string name = path.substr(0, path.find('/'));
        if (!library.templatePath(name)) {
            error = "unknown template \"" + name + "\"";
            return nullptr;
        }
        GameObject* object = library.templateObject(world, name, report);
        if (object && path.size() > name.size()) object = object->find(path.substr(name.size() + 1));
        return object;
    }

    // With a base, the search stays below it: "Handle" and "./Handle" are the same child, and "."
    // or an empty path is the base itself. Without one, the first part names a root and the rest
    // is looked up under it. The plan's roots are tried before the world's, so a new object wins
    // over a kept one with the same path.
    GameObject* findInScene(std::string path, ContentNode* base) const {
        if (base) {
            if (path.rfind("./", 0) == 0) path.erase(0, 2);
            return (path.empty() || path == ".") ? base->built : base->built->find(path);
        }
        const std::string rootName = path.substr(0, path.find('/'));
        for (auto& root : plan.roots) {
            if (root->name != rootName) continue;
            GameObject* object = path.size() == rootName.size() ? root->built : root->built->find(path.substr(rootName.size() + 1));
            if (object) return object;
        }
        // Objects kept from an earlier scene are roots of the world.
        return world.find(path);
    }

    // "@path:Type": the object itself ("GameObject") or its component of that type.
    static Object* namedPart(GameObject& object, const std::string& typeName, const Deferred& d, std::string& error) {
        // Tests go from general to particular, so the message can tell an unknown type from a
        // missing component and from one the field does not accept.
        if (!TypeRegistry::instance().find(typeName)) {
            error = "unknown type \"" + typeName + "\" in \"" + d.text + "\"";
            return nullptr;
        }
        Object* target = typeName == "GameObject" ? static_cast<Object*>(&object) : object.GetComponent(typeName);
        if (!target) {
            error = "\"" + object.path() + "\" has no " + typeName;
            return nullptr;
        }
        if (!d.accepts(target)) {
            error = "\"" + d.text + "\" is a " + target->type().name + ", which does not fit this field";
            return nullptr;
        }
        return target;
    }

    // "@path": the object if the field takes one, else its first component that fits.
    static Object* fittingPart(GameObject& object, const Deferred& d, std::string& error) {
        if (d.accepts(&object)) return &object;
        for (const auto& component : object.components())
            if (d.accepts(component.get())) return component.get();
        error = "\"" + d.text + "\" has no component that fits this field";
        return nullptr;
    }
};

// Event hooks against their targets: the method exists and takes the authored argument.
void checkEventHooks(ContentPlan& plan, ContentReport& report) {
    // Has to run after the references are assigned, because a call's target is empty until then.
    // The method is looked up on the target's actual type, so a field that accepts a base type can
    // still call what the derived type adds.
    visitNodes(plan.roots, [&](ContentNode& node) {
        for (ContentComponent& component : node.components) {
            component.type->forEachField(component.built, [&](const FieldInfo& field, void* address) {
                if (field.codec != &detail::eventCodec()) return;
                auto authored = std::find_if(component.fields.begin(), component.fields.end(),
                                             [&](const ContentField& f) { return f.name == field.name; });
                // Only events written in the content are checked; one that the component set up by
                // itself has no file to report against.
                if (authored == component.fields.end()) return;
                const auto& calls = static_cast<Event*>(address)->persistentCalls();
                for (size_t i = 0; i < calls.size(); ++i) {
                    const Object* target = Object::resolve(calls[i].target);
                    if (!target) continue;  // already reported as a missing reference
                    const std::string at = "components." + component.type->name + "." + field.name + "[" + std::to_string(i) + "]";
                    const MethodInfo* method = target->type().findMethod(calls[i].method);
                    if (!method) {
                        std::string known;
                        for (const TypeInfo* t = &target->type(); t; t = t->base)
                            for (const MethodInfo& m : t->methods) known += (known.empty() ? "" : ", ") + m.name;
                        report.add(authored->file, node.path(), at + ".method",
                                   target->type().name + " has no method \"" + calls[i].method + "\"" +
                                       (known.empty() ? "" : " (it has " + known + ")"));
                        continue;
                    }
                    std::string why;
                    if (!argumentFits(method->argument, calls[i].argument, why))
                        report.add(authored->file, node.path(), at + ".arg", calls[i].method + " " + why);
                }
            });
        }
    });
}

// Placement: activation runs now, roots in file order.
void placeRoots(World& world, ContentPlan& plan, ContentReport& report) {
    for (auto& root : plan.roots) {
        // Marked before attaching, so the object is already kept when its components' own set-up
        // code runs.
        if (root->keepAcrossScenes) root->built->keepAcrossScenes();
        // A component that throws while it is created or enabled takes down its own object's
        // set-up, never the program; the rest of the scene is still placed.
        try {
            world.attach(*root->built);
        } catch (const std::exception& e) {
            report.add(plan.file, root->path(), "", std::string("could not be set up: ") + e.what());
        }
    }
}

}  // namespace

// Returns the first root, or nullptr for a plan without roots. `created` is called with that root
// once all objects exist but before any field is read, so it must not count on authored values.
// With a placement other than Attach, the roots are left detached and placing them is up to the
// caller.
GameObject* ContentBuilder::build(World& world, ContentPlan& plan, Placement placement,
                                  const std::function<void(GameObject&)>& created) {
    for (auto& root : plan.roots) makeObject(world, *root, nullptr);
    if (plan.roots.empty()) return nullptr;
    if (created) created(*plan.roots.front()->built);
    Reader reader(report_);
    readFields(plan, reader);
    // Resolving a "$Template" can build that template, which defers references of its own; those
    // belong to its own builder, so this list only grows through this builder's reads.
    const ReferenceResolver resolver{world, library_, report_, plan};
    for (const Deferred& d : reader.deferred) {
        std::string error;
        Object* target = resolver.resolve(d, error);
        if (!target) report_.add(d.file, d.object, d.field, error);
        // Called for a failed reference too, with nullptr, so whoever deferred it gets an answer
        // in either case.
        d.assign(target);
    }
    checkEventHooks(plan, report_);
    if (placement == Placement::Attach) placeRoots(world, plan, report_);
    return plan.roots.front()->built;
}

}  // namespace engine
