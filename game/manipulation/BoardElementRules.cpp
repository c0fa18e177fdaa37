#include "game/manipulation/BoardElementRules.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/ContentReport.h"
#include "engine/content/ContentValidator.h"
#include "engine/object/World.h"
#include "game/beams/BlackHolePoint.h"
#include "game/beams/PlatformPoint.h"
#include "game/beams/SteamMachine.h"
#include "game/colour/AColorableObject.h"
#include "game/manipulation/FreeMoveController.h"
#include "game/manipulation/PositionController.h"

namespace game {

namespace {

std::string number(float f) {
    std::ostringstream out;
    out << f;
    return out.str();
}

// Every mover's element and the dependants it re-places after a move.
struct Mover {
    const engine::Component* controller;
    const char* type;
    const AObstacle* moved;
    const std::vector<engine::Ref<AObstacle>>* dependants;
};

void checkFollows(const AObstacle& cell, const AObstacle* centre, const char* cellType, const std::vector<Mover>& movers,
                  engine::ContentReport& report) {
    if (!centre) return;
    for (const Mover& m : movers) {
        if (m.moved != centre) continue;
        const bool listed = std::any_of(m.dependants->begin(), m.dependants->end(),
                                        [&](const engine::Ref<AObstacle>& d) { return d.get() == &cell; });
        if (!listed)
            report.add("", m.controller->gameObject().path(), std::string("components.") + m.type + ".ObjectsToUpdate",
                       std::string("moves the centre of ") + cellType + " \"" + cell.gameObject().path() +
                           "\" but does not list it: it would stay behind");
    }
}

}  // namespace

void BoardElementRules::check(engine::World& world, engine::ContentReport& report) {
    std::vector<Mover> movers;
    for (PositionController* c : world.findObjectsOfType<PositionController>(true))
        movers.push_back({c, "PositionController", c->controlledObject.get(), &c->ObjectsToUpdate});
    for (FreeMoveController* c : world.findObjectsOfType<FreeMoveController>(true))
        movers.push_back({c, "FreeMoveController", c->controlledObject.get(), &c->ObjectsToUpdate});

    for (BlackHolePoint* p : world.findObjectsOfType<BlackHolePoint>(true)) {
        const std::string path = p->gameObject().path();
        if (!p->center)
            report.add("", path, "components.BlackHolePoint.center",
                       "a black-hole point needs its center (the BlackHole it bends beams round)");
        if (!(p->step > 0.0f) || !std::isfinite(p->step))
            report.add("", path, "components.BlackHolePoint.step", "must be positive, found " + number(p->step));
        checkFollows(*p, p->center.get(), "the black-hole point", movers, report);
    }
    for (PlatformPoint* p : world.findObjectsOfType<PlatformPoint>(true)) {
        if (!p->center)
            report.add("", p->gameObject().path(), "components.PlatformPoint.center",
                       "a platform cell needs its center (the element its platform moves by)");
        checkFollows(*p, p->center.get(), "the platform cell", movers, report);
    }
    for (SteamMachine* m : world.findObjectsOfType<SteamMachine>(true)) {
        const AObstacle* steam = m->steam.get();
        if (!steam)
            report.add("", m->gameObject().path(), "components.SteamMachine.steam", "a steam machine needs its steam element");
        else if (!steam->ColorController)
            report.add("", steam->gameObject().path(), "components.SteamObstacle.ColorController",
                       "steam needs a colourable (a ColoredSteam) to hand on its machine's colour");
    }
}

namespace {
[[maybe_unused]] const bool registered = [] {
    engine::ContentValidator::addRule("board elements", &BoardElementRules::check);
    return true;
}();
}  // namespace

}  // namespace game
