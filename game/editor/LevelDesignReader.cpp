/*
 * Rebuilds a LevelDesign from the objects of a loaded scene, refusing what the design cannot
 * express. read() first takes the board size and par from the level manager, then walks the root
 * objects once, turning each recognised one into a piece and setting blobs aside. Receivers are
 * linked to their gates in a second pass, because a gate's index is known only after its wall has
 * been read. The finished design goes through LevelDesign::problem(), so bounds and layout rules
 * are left to it. The caller's design is replaced only when everything has passed.
 */
#include "game/editor/LevelDesignReader.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/object/World.h"
#include "game/beams/BlackHole.h"
#include "game/beams/BlackHolePoint.h"
#include "game/beams/Lamp.h"
#include "game/beams/LaserCaster.h"
#include "game/beams/Mirror.h"
#include "game/beams/PlatformPoint.h"
#include "game/beams/Prism.h"
#include "game/beams/SolidObstacle.h"
#include "game/beams/SteamMachine.h"
#include "game/colour/ColorController.h"
#include "game/colour/ColoredObject.h"
#include "game/colour/ColoredLaserReceiver.h"
#include "game/manipulation/ActiveStateController.h"
#include "game/manipulation/Button.h"
#include "game/manipulation/FreeMoveController.h"
#include "game/manipulation/PositionController.h"
#include "game/manipulation/RotationController.h"
#include "game/play/Blob.h"
#include "game/play/LevelManager.h"

namespace game {
namespace {

// What a board piece of the scene is, by the element its root object carries.
bool kindOf(engine::GameObject& object, PieceKind& kind, AObstacle*& element) {
    // The first component found decides. SolidObstacle comes last because it covers three kinds,
    // told apart by a receiver component on the object or a platform point beneath it; with
    // neither it is a wall. On false, `kind` and `element` are left as they were.
    if (auto* e = object.GetComponent<LaserCaster>()) kind = PieceKind::Caster, element = e;
    else if (auto* e = object.GetComponent<Mirror>()) kind = PieceKind::Mirror, element = e;
    else if (auto* e = object.GetComponent<Prism>()) kind = PieceKind::Prism, element = e;
    else if (auto* e = object.GetComponent<Lamp>()) kind = PieceKind::Lamp, element = e;
    else if (auto* e = object.GetComponent<BlackHole>()) kind = PieceKind::BlackHole, element = e;
    else if (auto* e = object.GetComponent<SteamMachine>()) kind = PieceKind::SteamMachine, element = e;
    else if (auto* e = object.GetComponent<SolidObstacle>()) {
        element = e;
        if (object.GetComponent<ColoredLaserReceiver>()) kind = PieceKind::Receiver;
        else if (object.GetComponentInChildren<PlatformPoint>(true)) kind = PieceKind::Platform;
        else kind = PieceKind::Wall;
    } else {
        return false;
    }
    return true;
}

bool onLattice(float v) { return std::fabs(v * 2.0f - std::round(v * 2.0f)) < 0.01f; }

}  // namespace

bool LevelDesignReader::read(engine::World& world, LevelDesign& out, std::string& error) {
    // Built apart from `out`, so that a refusal at any point leaves the caller's design untouched.
    // Its name and solution are never filled here and stay empty, which problem() accepts with any
    // par in range.
    LevelDesign d;
    const auto refuse = [&](const engine::GameObject& object, const std::string& why) {
        error = object.path() + ": " + why;
        return false;
    };
    std::vector<LevelManager*> managers = world.findObjectsOfType<LevelManager>(true);
    // The count is tested first, so front() is not called on an empty list.
    if (managers.size() != 1 || managers.front()->levels.size() != 1) {
        error = "the scene must hold one LevelManager with one level";
        return false;
    }
    const levelData& level = managers.front()->levels.front();
    switch (level.levelDimensions) {
        case dimensionPreset::_4x7: d.size = BoardSize::Small; break;
        case dimensionPreset::_5x9: d.size = BoardSize::Medium; break;
        case dimensionPreset::_6x11: d.size = BoardSize::Large; break;
        default: error = "the level's board size is none of the three"; return false;
    }
    d.par = managers.front()->par;

    // Receivers name their gates by object; gates become piece indices once every piece is read.
    std::map<const engine::GameObject*, int> indexOf;
    // Pairs each receiver with its index in d.pieces, not with a pointer to the piece, since the
    // vector may move its elements as it grows.
    std::vector<std::pair<size_t, const ColoredLaserReceiver*>> receivers;
    std::vector<const Blob*> blobs;

    for (const auto& root : world.roots()) {
        engine::GameObject& object = *root;
        // Objects that outlive a scene change are not part of this level. Roots that are neither
        // blob nor piece are passed over further down without an error, so a scene may hold other
        // things.
        if (object.keptAcrossScenes()) continue;
        if (auto* blob = object.GetComponent<Blob>()) {
            blobs.push_back(blob);
            continue;
        }
        PieceKind kind{};
        AObstacle* element = nullptr;
        if (!kindOf(object, kind, element)) continue;
        DesignPiece p;
        p.kind = kind;
        const engine::Vec3 at = object.transform().localPosition;
        if (!onLattice(at.x) || !onLattice(at.y)) return refuse(object, "it does not stand on the board's half-cell lattice");
        p.cell = cellAt({at.x, at.y});
        // A black hole has no facing to read and gets 0. Others must match one of the eight even
        // if they turn, though a turning piece's facing is then taken from its controller.
        p.facing = kind == PieceKind::BlackHole ? 0 : facingOf(element->Rotation);
        if (p.facing < 0) return refuse(object, "it faces none of the eight directions");
        if (kind == PieceKind::Caster || kind == PieceKind::SteamMachine) {
            auto* colour = element->ColorController.get();
            // A dynamic_cast that fails, or is given null, yields null, and the colour becomes 6,
            // any or none.
            auto* coloured = dynamic_cast<ColoredObject*>(colour);
            p.colour = coloured ? coloured->defaultColor : 6;
        } else if (kind == PieceKind::Lamp) {
            p.colour = static_cast<Lamp*>(element)->RequiredColor;
        } else if (kind == PieceKind::Receiver) {
            p.colour = object.GetComponent<ColoredLaserReceiver>()->requiredColor;
        }
        // Each block below sets p.control and may overwrite what an earlier one set. The count
        // lets such a mixture be refused afterwards instead of keeping the last control found.
        int controls = 0;
        if (auto* turn = object.GetComponent<RotationController>()) {
            ++controls;
            p.control = PieceControl::Turn;
            for (const AssociatedVector& option : turn->possibleRotations) {
                const int f = facingOf(option.directionalVector);
                if (f < 0) return refuse(object, "one of its facings is none of the eight directions");
                p.facings.push_back(f);
            }
            p.current = turn->currentRotation;
            // The chosen option replaces the facing read above, so facing and facings[current]
            // agree as problem() demands. An index out of range is stored as it is and left for
            // problem() to refuse. The rail's cell and the picker's colour are handled the same
            // way.
            if (p.current >= 0 && static_cast<size_t>(p.current) < p.facings.size()) p.facing = p.facings[static_cast<size_t>(p.current)];
        }
        if (auto* rail = object.GetComponent<PositionController>()) {
            ++controls;
            p.control = PieceControl::Rail;
            for (const engine::Vec2& stop : rail->possiblePositions) {
                if (!onLattice(stop.x) || !onLattice(stop.y)) return refuse(object, "a stop of its rail is off the lattice");
                p.stops.push_back(cellAt(stop));
            }
            p.current = rail->currentPosition;
            if (p.current >= 0 && static_cast<size_t>(p.current) < p.stops.size()) p.cell = p.stops[static_cast<size_t>(p.current)];
        }
        if (auto* move = object.GetComponent<FreeMoveController>()) {
            ++controls;
            p.control = PieceControl::FreeMove;
            if (move->corners.size() != 4) return refuse(object, "its free-move frame does not have four corners");
            // Taking the extremes makes the order of the corners irrelevant: frameMin is the lower
            // left and frameMax the upper right whichever comes first.
            float minX = move->corners[0].x, maxX = minX, minY = move->corners[0].y, maxY = minY;
            for (const engine::Vec2& c : move->corners) {
                minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
                minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
            }
            p.frameMin = cellAt({minX, minY});
            p.frameMax = cellAt({maxX, maxY});
            // World units become half units: 0.5 gives 1 and 1.0 gives 2. 0.75 gives 1.5, rounds
            // to 2, is 0.5 off and is refused. The range 1 to 4 is checked later by problem().
            p.step = static_cast<int>(std::lround(move->deltaMove * 2.0f));
            if (std::fabs(move->deltaMove * 2.0f - static_cast<float>(p.step)) > 0.01f) return refuse(object, "its free-move step is not whole half cells");
        }
        if (auto* toggle = object.GetComponent<ActiveStateController>()) {
            ++controls;
            p.control = PieceControl::Switch;
            p.on = toggle->currentState;
            // The presence of a Button is what tells a wall the player taps from a gate that only
            // receivers open.
            p.byHand = object.GetComponent<Button>() != nullptr;
        }
        if (auto* picker = object.GetComponent<ColorController>()) {
            ++controls;
            p.control = PieceControl::Picker;
            for (const ColorVizualizationStruct& c : picker->possibleColors) p.colours.push_back(c.color);
            p.current = picker->currentColorIndex;
            if (p.current >= 0 && static_cast<size_t>(p.current) < p.colours.size()) p.colour = p.colours[static_cast<size_t>(p.current)];
        }
        if (controls > 1) return refuse(object, "it has more than one control, and the editor gives a piece one");
        if (kind == PieceKind::Platform) {
            std::vector<PlatformPoint*> cells;
            object.GetComponentsInChildren(cells, true);
            for (PlatformPoint* cell : cells) {
                const engine::Vec3 offset = cell->gameObject().transform().localPosition;
                // Each point must be a direct child, because its local position is then an offset
                // from the platform itself, the form occupiedCellsAt() takes before turning it.
                // Their number is checked by problem().
                if (&cell->gameObject().parent()->root() != &object || cell->gameObject().parent() != &object || !onLattice(offset.x) || !onLattice(offset.y))
                    return refuse(object, "its cells are not laid out as the editor's platform");
                p.platformCells.push_back(cellAt({offset.x, offset.y}));
            }
        }
        if (kind == PieceKind::BlackHole) {
            std::vector<BlackHolePoint*> points;
            object.GetComponentsInChildren(points, true);
            // A DesignPiece has no field for the points, and occupiedCellsAt() supplies a fixed
            // four, so another number could not be represented.
            if (points.size() != 4) return refuse(object, "the editor's black hole has its four points and no others");
        }
        if (kind == PieceKind::Receiver) receivers.push_back({d.pieces.size(), object.GetComponent<ColoredLaserReceiver>()});
        // Both this index and the receiver's above are the size before the push, which is the
        // place the piece is about to take. Pushing first would put them one too high.
        indexOf[&object] = static_cast<int>(d.pieces.size());
        d.pieces.push_back(std::move(p));
    }

    for (const auto& [index, receiver] : receivers) {
        // The editor's receiver toggles each of its gates when it matches and again when it stops.
        const auto& onMatch = receiver->OnMatch.persistentCalls();
        const auto& onUnMatch = receiver->OnUnMatch.persistentCalls();
        // Sizes are compared first because std::equal with three iterators reads as many elements
        // from the second list as the first holds. The order of the calls counts too.
        const bool same = onMatch.size() == onUnMatch.size() &&
                          std::equal(onMatch.begin(), onMatch.end(), onUnMatch.begin(), [](const auto& a, const auto& b) {
                              return a.target == b.target && a.method == b.method;
                          });
        if (!same) return refuse(receiver->gameObject(), "it does something other than toggle gates as it matches and unmatches");
        for (const engine::PersistentCall& call : onMatch) {
            auto* target = dynamic_cast<engine::Component*>(engine::Object::resolve(call.target));
            auto* gate = dynamic_cast<ActiveStateController*>(target);
            // Gates are looked up by the object that carries the controller, and only root pieces
            // are in the map, so a controller on a child object is refused. A null gate goes
            // straight to end() and is refused the same way.
            const auto it = gate ? indexOf.find(&gate->gameObject()) : indexOf.end();
            if (call.method != "Toggle" || it == indexOf.end())
                return refuse(receiver->gameObject(), "one of its hooks is not a toggle of a switched wall");
            d.pieces[index].gates.push_back(it->second);
        }
    }
    for (const Blob* blob : blobs) {
        const engine::Vec3 at = blob->gameObject().transform().localPosition;
        DesignBlob b;
        auto* colour = dynamic_cast<ColoredObject*>(blob->myColorController.get());
        // Unlike a caster, a blob without a readable colour gets -1, not 6, and problem() then
        // refuses it as none of the six.
        b.colour = colour ? colour->defaultColor : -1;
        b.lamps = blob->requiredLightsQuantity;
        b.x = static_cast<int>(std::lround(at.x * 10.0f));
        b.y = static_cast<int>(std::lround(at.y * 10.0f));
        // 1.3 becomes 13 and passes, the tolerance absorbing float error; 1.25 becomes 12.5 and is
        // refused rather than moved.
        if (std::fabs(at.x * 10.0f - static_cast<float>(b.x)) > 0.01f || std::fabs(at.y * 10.0f - static_cast<float>(b.y)) > 0.01f)
            return refuse(blob->gameObject(), "it stands between tenths of a unit");
        d.blobs.push_back(b);
    }
    // The win conditions are the blobs, each once.
    if (level.winConditions.size() != blobs.size()) {
        error = "the level's win conditions are not its blobs";
        return false;
    }
    // Called with its default of a complete board, so a scene without a caster, a lamp or a blob
    // is refused. Its messages number pieces from 1 in the order the roots were read, where
    // refuse() gives the object's path.
    if (const std::string problem = d.problem(); !problem.empty()) {
        error = problem;
        return false;
    }
    out = std::move(d);
    return true;
}

}  // namespace game
