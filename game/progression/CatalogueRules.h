#pragma once
// The content check's rules for the level catalogue: every condition can be evaluated (its
// required value parses for its type) and every level names a scene that exists.
namespace engine {
class ContentReport;
class World;
}

namespace game {

class CatalogueRules {
public:
    static void check(engine::World& world, engine::ContentReport& report);
};

}  // namespace game
