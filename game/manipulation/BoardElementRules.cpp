/*
 * Walks a loaded world and reports faults in how its composite board elements are wired together.
 * The check first gathers both kinds of movement controller into one list of movers, then tests
 * each black-hole point and platform cell against that list, so the list has to be complete before
 * the first test. Afterwards the same list becomes a graph that is searched for rings, as are the
 * rotation controllers, and the steam machines come last. Findings go only into the report, and
 * one fault does not stop the remaining tests. A static initialiser at the end hands the check to
 * the validator.
 */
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
#include "game/beams/IPositionMover.h"
#include "game/beams/PlatformPoint.h"
#include "game/beams/RotationProjection.h"
#include "game/beams/SteamMachine.h"
#include "game/colour/AColorableObject.h"
#include "game/manipulation/FreeMoveController.h"
#include "game/manipulation/PositionController.h"
#include "game/manipulation/RotationController.h"

namespace game {

namespace {

// Stream formatting keeps the value short in a message: -0.5 reads "-0.5", where std::to_string
// would give "-0.500000".
std::string number(float f) {
    std::ostringstream out;
    out << f;
    return out.str();
}

// Every mover's element and the dependants it re-places after a move.
struct Mover {
    // These are borrowed pointers into live controllers, the dependants list included, so a Mover
    // is valid only while its controller exists and is not moved.
    const engine::Component* controller;
    const char* type;
    const AObstacle* moved;
    const std::vector<engine::Ref<AObstacle>>* dependants;
};

// Does nothing for a cell without a centre, since the caller reports that itself. Several
// controllers may move the same centre, and each one that fails to list the cell gets its own
// entry, placed on the controller because that is where the list is edited.
void checkFollows(const AObstacle& cell, const AObstacle* centre, const char* cellType, const std::vector<Mover>& movers,
                  engine::ContentReport& report) {
    if (!centre) return;
    for (const Mover& m : movers) {
        if (m.moved != centre) continue;
        // Compares by identity, so an empty entry in the list never matches the cell.
        const bool listed = std::any_of(m.dependants->begin(), m.dependants->end(),
                                        [&](const engine::Ref<AObstacle>& d) { return d.get() == &cell; });
        if (!listed)
            report.add("", m.controller->gameObject().path(), std::string("components.") + m.type + ".ObjectsToUpdate",
                       std::string("moves the centre of ") + cellType + " \"" + cell.gameObject().path() +
                           "\" but does not list it: it would stay behind");
    }
}

// Rings in a "who moves whom" graph, each reported once, from its first member in scene order.
// A ring is guarded at run time (a controller already moving is not moved again), but a ring
// is never what was meant: the last member's move is dropped.
template <class Node, class Next, class Field>
void reportRings(const std::vector<Node*>& nodes, Next next, Field field, const std::string& what,
                 engine::ContentReport& report) {
    // Holds members of rings already written out, so that a ring A, B, C found from A is not
    // reported again from B and C.
    std::vector<const Node*> reported;
    for (Node* start : nodes) {
        if (std::find(reported.begin(), reported.end(), start) != reported.end()) continue;
        // Depth-first from `start`, looking for a way back to it.
        std::vector<std::pair<Node*, size_t>> stack{{start, 0}};
        // Without this list a ring that does not pass through the start would keep the search
        // going for good. A node that merely leads into a ring is not reported as its member.
        std::vector<const Node*> seen{start};
        while (!stack.empty()) {
            // The edge counter is bound by reference so that its increment survives until the
            // search returns to this node. Pushing onto the stack may invalidate both names, so
            // neither is used after the push below.
            auto& [node, edge] = stack.back();
            // The neighbours are asked for again on every visit, so `next` has to return the same
            // order each time for the edge index to stay meaningful.
            const std::vector<Node*> out = next(*node);
            if (edge >= out.size()) {
                stack.pop_back();
                continue;
            }
            Node* to = out[edge++];
            // The stack now holds exactly the path from the start to here. For A to B to C and
            // back to A it is A, B, C, and the message reads "A -> B -> C -> A". A node that
            // points to itself gives "A -> A".
            if (to == start) {
                std::string ring;
                for (const auto& [member, _] : stack) {
                    ring += member->gameObject().path() + " -> ";
                    reported.push_back(member);
                }
                report.add("", start->gameObject().path(), field(*start), what + ": " + ring + start->gameObject().path());
                break;
            }
            if (std::find(seen.begin(), seen.end(), to) != seen.end()) continue;
            seen.push_back(to);
            stack.push_back({to, 0});
        }
    }
}

// The movers a move of `mover` places in turn: a dependant that is a projection re-places itself
// through the mover on its own object.
std::vector<engine::Component*> placedBy(const Mover& mover) {
    // An empty dependant, one that is no projection and one that is not tracking all drop out,
    // because none of them passes the move on.
    std::vector<engine::Component*> out;
    for (const engine::Ref<AObstacle>& dependant : *mover.dependants) {
        auto* projection = dynamic_cast<const RotationProjection*>(dependant.get());
        if (!projection || !projection->tracking) continue;
        if (auto* next = dynamic_cast<engine::Component*>(projection->gameObject().GetComponent<IPositionMover>())) out.push_back(next);
    }
    return out;
}

}  // namespace

void BoardElementRules::check(engine::World& world, engine::ContentReport& report) {
    // The movers point at the controllers' own lists rather than copies, so nothing below may
    // change those lists.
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
        // The negated comparison also catches NaN, which is not greater than zero, and isfinite
        // catches infinity.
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
    std::vector<engine::Component*> moverComponents;
    // The const is cast away only to fit the node type of the ring search; the components are
    // read, not changed.
    for (const Mover& m : movers) moverComponents.push_back(const_cast<engine::Component*>(m.controller));
    reportRings(
        moverComponents,
        [&](engine::Component& c) {
            for (const Mover& m : movers)
                if (m.controller == &c) return placedBy(m);
            // A placed component that is not among the gathered movers has no known dependants, so
            // the search ends there.
            return std::vector<engine::Component*>{};
        },
        [&](engine::Component& c) {
            for (const Mover& m : movers)
                if (m.controller == &c) return std::string("components.") + m.type + ".ObjectsToUpdate";
            return std::string();
        },
        "rails whose dependants follow one another round a ring", report);
    reportRings(
        world.findObjectsOfType<RotationController>(true),
        [](RotationController& c) {
            std::vector<RotationController*> out;
            for (const engine::Ref<RotationController>& f : c.additionalAffectedObjects)
                if (f) out.push_back(f.get());
            return out;
        },
        [](RotationController&) { return std::string("components.RotationController.additionalAffectedObjects"); },
        "rotation controllers that follow one another round a ring",
        report);

    // The steam's colourable is tested only when there is a steam, and that fault is reported on
    // the steam's own object rather than on the machine.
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
// The lambda runs during static initialisation, whose order between source files is not fixed, so
// addRule must not depend on another file's statics being ready. The variable exists only to
// trigger the call.
[[maybe_unused]] const bool registered = [] {
    engine::ContentValidator::addRule("board elements", &BoardElementRules::check);
    return true;
}();
}  // namespace

}  // namespace game
