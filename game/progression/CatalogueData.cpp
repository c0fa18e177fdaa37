/*
 * Loads one list from a JSON data table into records through a reflection codec. readInto finds
 * the content library, reads the table and checks that the list exists, and only then lets the
 * codec write to the output. TableReader is the codec's context: it turns template references into
 * objects and gathers problems. After the read these go through the same reporting step as earlier
 * failures, to the log and, if given, the caller's list.
 */
#include "game/progression/CatalogueData.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"

namespace game {

namespace {

// Holds references to the world and the library, so it must not outlive the readInto call that
// creates it.
class TableReader final : public engine::ReadContext {
public:
    TableReader(engine::World& world, engine::ContentLibrary& library, std::string file)
        : world_(world), library_(library), file_(std::move(file)) {}

    void error(std::string_view message) override {
        problems.push_back(file_ + ": " + fieldPath() + ": " + std::string(message));
    }

    // Resolves the reference at once instead of storing it for later. On each failure it records a
    // problem and returns without calling assign, so the field keeps the value it had.
    void deferReference(std::string reference, bool (*accepts)(engine::Object*),
                        std::function<void(engine::Object*)> assign) override {
        if (reference.empty() || reference[0] != '$') {
            error("\"" + reference + "\" cannot be used here: a table may only name templates (\"$Template\")");
            return;
        }
        std::string text = reference.substr(1);
        std::string typeName;
        // The type is cut off first, then the child path. "$Door/Handle:Image" gives the type
        // "Image", the template "Door" and the child path "Handle".
        if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
            typeName = text.substr(colon + 1);
            text.resize(colon);
        }
        const std::string name = text.substr(0, text.find('/'));
        if (!library_.templatePath(name)) {
            error("unknown template \"" + name + "\"");
            return;
        }
        engine::ContentReport report;
        engine::GameObject* object = library_.templateObject(world_, name, report);
        for (const std::string& line : report.lines()) problems.push_back(line);
        // The text is longer than the template name only when a slash follows it; the extra 1
        // skips that slash.
        if (object && text.size() > name.size()) object = object->find(text.substr(name.size() + 1));
        if (!object) {
            error("there is no object \"" + reference + "\"");
            return;
        }
        engine::Object* target = nullptr;
        if (!typeName.empty()) {
            // A game object is not one of its own components, so its type name is handled apart
            // from the component lookup.
            target = typeName == "GameObject" ? static_cast<engine::Object*>(object) : object->GetComponent(typeName);
        } else if (accepts(object)) {
            target = object;
        } else {
            // A field that wants a component or an interface takes the first one on the object
            // that fits, as an authored object reference would.
            for (const auto& component : object->components())
                if (accepts(component.get())) {
                    target = component.get();
                    break;
                }
        }
        // A type named in the reference has not been tested against the field yet, and the lookup
        // may have found nothing. This check covers both before assign runs.
        if (!target || !accepts(target)) {
            error("\"" + reference + "\" does not fit this field");
            return;
        }
        assign(target);
    }

    std::vector<std::string> problems;

private:
    engine::World& world_;
    engine::ContentLibrary& library_;
    std::string file_;
};

}  // namespace

engine::ContentLibrary* CatalogueData::library(engine::World& world) {
    // The cast gives nullptr for another kind of scene source and also for a null one, so both
    // cases end in the same result.
    auto* source = dynamic_cast<engine::ContentSceneSource*>(world.sceneSource());
    return source ? &source->library() : nullptr;
}

bool CatalogueData::readInto(engine::World& world, const std::string& table, const std::string& member,
                             const engine::ValueCodec& codec, void* out, std::vector<std::string>* problems) {
    const std::string file = "data/" + table + ".json";
    auto report = [&](const std::string& line) {
        engine::Log::error(line);
        if (problems) problems->push_back(line);
    };
    engine::ContentLibrary* content = library(world);
    if (!content) {
        report(file + ": cannot be read: the game's scenes do not come from a content directory");
        return false;
    }
    nlohmann::json json;
    std::string error;
    if (!content->readData(table, json, error)) {
        report(error.empty() ? file + ": cannot be read" : error);
        return false;
    }
    // The member must be known to exist before json[member] below: on a mutable object that
    // operator would insert a null for a missing key and hide the mistake.
    if (!json.is_object() || !json.contains(member)) {
        report(file + ": has no list \"" + member + "\"");
        return false;
    }
    TableReader reader(world, *content, file);
    // Puts the list's name on the field path, so that problems inside entries are reported beneath
    // it.
    reader.pushField(member);
    codec.read(out, json[member], reader);
    for (const std::string& line : reader.problems) report(line);
    return true;
}

}  // namespace game
