#pragma once
// The content check's rules for the composite board elements: every black-hole point and
// platform cell names its centre, a point's bend step is positive, a steam machine has its
// steam and the steam a colourable to hand on the machine's colour, and every cell of a hole
// or a platform whose centre a controller moves is among that controller's ObjectsToUpdate
// (otherwise it would stay behind when the centre moves). Rotation followers, and rails whose
// dependants follow one another, form no ring.
namespace engine {
class ContentReport;
class World;
}

namespace game {

class BoardElementRules {
public:
    static void check(engine::World& world, engine::ContentReport& report);
};

}  // namespace game
