#pragma once
// Turns scene and template files into objects, in two steps. Planning reads the files and expands
// template instances and their overrides without touching a world; building creates the objects
// detached, reads every field through the codecs, resolves references once every object exists,
// checks event hooks against their targets, and finally places the roots.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Vec3.h"
#include "engine/content/ContentReport.h"

namespace engine {

class Component;
class ContentLibrary;
class GameObject;
class TypeInfo;
class World;
struct ContentNode;

// One authored field value and the file it was written in. References in it are read against
// `base` (nullptr: the roots of the scene).
struct ContentField {
    std::string name;
    const nlohmann::json* value = nullptr;
    std::string file;
    ContentNode* base = nullptr;
};

struct ContentComponent {
    const TypeInfo* type = nullptr;
    std::vector<ContentField> fields;
    Component* built = nullptr;
};

struct ContentNode {
    // Objects nested deeper than this (children of children ..., templates included) are not
    // built: the planner, the builder and activation all walk the tree, and a file nested
    // thousands deep would run them out of stack.
    static constexpr int kMaxDepth = 100;
    // What one object may hold and a scene may have, templates expanded: a level uses a few
    // components per object and a few hundred objects, and a file of the size the library
    // reads could otherwise ask for millions, each built, started and checked.
    static constexpr size_t kMaxComponents = 64;
    static constexpr size_t kMaxObjects = 2000;
    static constexpr size_t kMaxSceneComponents = 2000;
    // Entries of all list fields of a scene together (each list also keeps to kMaxListEntries).
    static constexpr size_t kMaxSceneListEntries = 2048;

    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    bool keepAcrossScenes = false;
    Vec3 position{};
    Vec3 rotation{};
    Vec3 scale{1.0f, 1.0f, 1.0f};
    std::vector<ContentComponent> components;
    std::vector<std::unique_ptr<ContentNode>> children;
    ContentNode* parent = nullptr;
    int depth = 0;  // 0 for a root
    bool depthReported = false;
    bool componentsCut = false;
    GameObject* built = nullptr;

    std::string path() const;
};

// A scene (several roots) or a template (one root), expanded.
struct ContentPlan {
    std::string file;
    std::vector<std::unique_ptr<ContentNode>> roots;
    // The parsed files the nodes point into, kept alive even if the library re-reads them.
    std::vector<std::shared_ptr<const nlohmann::json>> documents;
    // Objects planned so far, and whether the plan was cut at ContentNode::kMaxObjects.
    size_t objects = 0, components = 0;
    bool objectsCut = false, componentsCut = false;
};

class ContentBuilder {
public:
    enum class Placement { Attach, Detached };

    ContentBuilder(ContentLibrary& library, ContentReport& report);

    // nullptr when the file is missing or does not parse; other problems go to the report.
    std::unique_ptr<ContentPlan> planScene(const std::string& sceneName);
    std::unique_ptr<ContentPlan> planTemplate(const std::string& templateName);

    // Builds the plan into `world`. `created` sees the first root as soon as the objects exist
    // (before fields are read). Returns the first root, or nullptr for an empty plan.
    GameObject* build(World& world, ContentPlan& plan, Placement placement,
                      const std::function<void(GameObject&)>& created = {});

private:
    struct Frame;
    std::unique_ptr<ContentNode> planObject(const nlohmann::json& json, const std::string& file, ContentNode* parent,
                                            ContentNode* base, std::vector<std::string>& templates, bool templateRoot = false);
    std::unique_ptr<ContentNode> planInstance(const nlohmann::json& json, const std::string& file, ContentNode* parent,
                                              ContentNode* base, std::vector<std::string>& templates, bool templateRoot);
    std::unique_ptr<ContentNode> planTemplateRoot(const std::string& name, const std::string& file, ContentNode* parent,
                                                  const std::string& instanceName, std::vector<std::string>& templates);
    void applyOverrides(ContentNode& node, const nlohmann::json& json, const std::string& file, ContentNode* base,
                        std::vector<std::string>& templates, bool isInstance);
    bool depthAllowed(ContentNode* parent, const std::string& file);
    bool objectAllowed(ContentNode* parent, const std::string& file);
    bool componentAllowed(ContentNode& node, const std::string& file, const std::string& field);
    bool readTransformKey(ContentNode& node, const std::string& key, const nlohmann::json& value, const std::string& file);
    void addComponentList(ContentNode& node, const nlohmann::json& list, const std::string& file, ContentNode* base);
    const TypeInfo* componentType(const nlohmann::json& name, const std::string& file, const std::string& object,
                                  const std::string& field);

    const nlohmann::json* use(const std::string& file);

    ContentLibrary& library_;
    ContentReport& report_;
    ContentPlan* plan_ = nullptr;
    std::string nextName_;  // the name the next planned object takes (a template's instance name)
};

}  // namespace engine
