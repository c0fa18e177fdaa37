/*
 * Checks that components which read others on creation come later in the scene than those they
 * read. It walks all the roots once, noting the position and path of the first component of each
 * type, then tests each pair in a fixed table against those notes. The check joins the content
 * validator through a static initializer.
 */
#include "game/play/ManagerOrder.h"

#include <map>
#include <string>
#include <string_view>

#include "engine/content/ContentValidator.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeInfo.h"

namespace game {
namespace {

// `first` must be created before `then`, because `then` reads it when it is created.
struct Rule {
    // The views point at string literals in the table, so they stay valid for the whole run.
    std::string_view first;
    std::string_view then;
    std::string_view why;
};

// Names must equal the registered type names exactly: one that matches no component in the scene
// makes its rule pass silently.
constexpr Rule kRules[] = {
    {"PoolingManager", "LasersManager", "the beam manager registers its pools when it is created"},
    {"SceneContainer", "LevelManager", "the level manager reads the level number when it is created"},
    {"CameraController", "LevelManager", "the level manager starts the camera preset when it is created"},
    {"TipsManager", "LevelManager", "the level manager prepares the level's hints when it is created"},
    {"PauseCanvas", "LevelManager", "the level manager shows the target colours when it is created"},
    {"AnalyticsManager", "LevelManager", "the level manager reports the level start when it is created"},
};

struct Seen {
    size_t order = 0;
    std::string path;
};

// The first component of each type, in creation order: scene order, parents before children,
// each object's components in order (the order they are created in).
void collect(const engine::GameObject& object, size_t& order, std::map<std::string, Seen, std::less<>>& first) {
    // `order` is shared by the whole walk and grows for repeated types too. A root with components
    // A and B, then a child with C, gives 0, 1 and 2; the next root starts at 3.
    for (const auto& component : object.components()) {
        const std::string& name = component->type().name;
        if (!first.contains(name)) first[name] = {order, object.path()};
        ++order;
    }
    for (const auto& child : object.children()) collect(*child, order, first);
}

[[maybe_unused]] const bool managerOrderRegistered = [] {
    engine::ContentValidator::addRule("manager order", &ManagerOrder::check);
    return true;
}();

}  // namespace

void ManagerOrder::check(engine::World& world, engine::ContentReport& report) {
    // std::less<> lets the map be searched with a rule's string_view without building a
    // std::string.
    std::map<std::string, Seen, std::less<>> first;
    size_t order = 0;
    for (const auto& root : world.roots()) collect(*root, order, first);
    for (const Rule& rule : kRules) {
        auto before = first.find(rule.first);
        auto after = first.find(rule.then);
        // A rule applies only when both types are present. Positions are unique, so failing the
        // last test means the reader comes first.
        if (before == first.end() || after == first.end() || before->second.order < after->second.order) continue;
        report.add("", after->second.path, "",
                   std::string(rule.then) + " on \"" + after->second.path + "\" is created before " +
                       std::string(rule.first) + " on \"" + before->second.path + "\"; " + std::string(rule.first) +
                       " must come first: " + std::string(rule.why));
    }
}

}  // namespace game
