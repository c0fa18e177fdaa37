/*
 * Turns a loaded level into a searchable board by reading controller fields out of the object tree
 * and sending input back as script text. `restart` builds or reuses the world, loads the scene and
 * counts the extra settling frames that later scripts wait for, so it has to succeed before a move
 * is applied or a key is read. `stateKey` writes one line of text per element or controller, and
 * `restore` parses those same lines to drive the controllers back, then compares a new key with
 * the wanted one. `moves` lists taps and drags whose scripts carry their own waits, which is why a
 * solution is simply their concatenation.
 */
#include "app/auto_solver/LevelBoard.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/boot/WorldSetup.h"
#include "engine/input/Collider2D.h"
#include "engine/input/Physics2D.h"
#include "engine/object/World.h"
#include "engine/reflect/FieldContext.h"
#include "engine/reflect/TypeInfo.h"
#include "game/beams/AObstacle.h"
#include "game/beams/LaserKnee.h"
#include "game/beams/ModifiableObjectsContainer.h"
#include "game/beams/Prism.h"
#include "game/colour/ColorController.h"
#include "game/colour/GameData.h"
#include "game/manipulation/ActiveStateController.h"
#include "game/manipulation/Button.h"
#include "game/manipulation/FreeMoveController.h"
#include "game/manipulation/ITouchReceiver.h"
#include "game/manipulation/PositionController.h"
#include "game/manipulation/PositionDrag.h"
#include "game/manipulation/RotationController.h"
#include "game/play/LevelManager.h"

namespace solver {
namespace {

// The controllers whose fields make up the board state.
constexpr const char* kStateTypes[] = {"PositionController", "RotationController", "ActiveStateController",
                                       "ColorController", "FreeMoveController", "ColoredLaserReceiver"};

// State fields are plain values; references and hooks never change with a move.
class PlainValues final : public engine::WriteContext {
public:
    // Gives the same text for whatever object a codec asks to name, so keys cannot differ by what
    // a reference points to.
    std::string referenceTo(const engine::Object*) const override { return {}; }
};

bool isStateType(const engine::TypeInfo& type) {
    // `isA` lets types derived from a listed one count too, and a name the registry does not know
    // is passed over.
    for (const char* name : kStateTypes)
        if (const engine::TypeInfo* t = engine::TypeRegistry::instance().find(name); t && type.isA(*t)) return true;
    return false;
}

// A turn or a rail that drives no element is decoration (the pieces of a free-move frame).
bool drivesAnElement(const engine::Component& component) {
    if (auto* turn = dynamic_cast<const game::RotationController*>(&component)) return static_cast<bool>(turn->controlledObject);
    if (auto* rail = dynamic_cast<const game::PositionController*>(&component)) return static_cast<bool>(rail->controlledObject);
    return true;
}

// Walks the tree depth first, parent before children, so the same tree gives its lines in the same
// order and keys can be compared as plain text. Each line has three parts split by tabs: path,
// type (or "active") and value. `restore` depends on this layout.
void appendState(const engine::GameObject& object, std::string& key) {
    static const PlainValues context;
    // Bend and crossing markers come and go with the picture of the beams; they are not board.
    const bool element = object.GetComponent<game::AObstacle>() != nullptr && object.GetComponent<game::LaserKnee>() == nullptr;
    if (element) key += object.path() + "\tactive\t" + (object.activeInHierarchy() ? "true\n" : "false\n");
    // A controller on an inactive object adds no fields, so two states that differ only in such
    // hidden settings share a key.
    if (object.activeInHierarchy()) {
        for (const auto& component : object.components()) {
            if (!component || !isStateType(component->type()) || !drivesAnElement(*component)) continue;
            nlohmann::json fields = nlohmann::json::object();
            component->type().forEachField(component.get(), [&](const engine::FieldInfo& field, void* address) {
                const std::string_view codec = field.codec->typeName;
                if (codec == "event" || codec.find("reference") != std::string_view::npos) return;
                field.codec->write(address, fields[field.name], context);
            });
            // `dump` escapes tabs and line breaks inside strings and writes fields sorted by name,
            // so the JSON part stays on one line and does not depend on the order in which fields
            // are visited.
            key += object.path() + "\t" + component->type().name + "\t" + fields.dump() + "\n";
        }
    }
    for (const auto& child : object.children()) appendState(*child, key);
}

// Casts a ray of zero length, which asks for the collider lying at the point itself.
engine::GameObject* touchedObject(engine::World& world, engine::Vec2 point) {
    const engine::RaycastHit2D hit = world.service<engine::Physics2D>().raycast(point, {0.0f, 0.0f});
    return hit ? &hit.collider->gameObject() : nullptr;
}

}  // namespace

std::string coordinate(float value) {
    // Also turns negative zero into plain zero, which would otherwise print as "-0".
    if (std::fabs(value) < 1e-6f) value = 0.0f;
    char text[32];
    // Without a precision argument `to_chars` writes the shortest text that reads back as the same
    // float. It adds no terminator, so the string is built from the returned end.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

LevelBoard::LevelBoard(LevelBoardOptions options, ScriptRunner runner)
    : options_(std::move(options)), runner_(std::move(runner)) {}

// Defined here because the header only declares `engine::World`, and `unique_ptr` needs the full
// type to delete it.
LevelBoard::~LevelBoard() = default;

std::string LevelBoard::openingScript() const {
    // `extraFrames_` is two per prism and is set by `restart`, so this text fits the level only
    // after a restart. With the default 40 start frames and 3 prisms it is "frames 46".
    return "frames " + std::to_string(options_.startFrames + extraFrames_) + "\n";
}

std::string LevelBoard::solutionScript(const std::vector<SearchMove>& solution) const {
    std::string script = openingScript();
    for (const SearchMove& move : solution) script += move.script;
    // The end screen follows the confirmed win after 2.7 s.
    script += "seconds 3\n";
    return script;
}

bool LevelBoard::restart(std::string& error) {
    // Setting up a world (art, synthesized sounds) costs far more than loading a level, so the
    // world is built once and the level reloaded for every start, as the game's own retry does.
    // A win moves the saved progress and the catalogue on, so after one the world is new again.
    if (world_ && game::GameData::Win) world_.reset();
    if (!world_) {
        world_ = std::make_unique<engine::World>();
        app::WorldSetupOptions setup;
        if (!options_.contentDir.empty()) setup.contentDir = options_.contentDir;
        // With no store path given, the store and the analytics events stay in memory, so a search
        // does not touch a player's saved progress.
        setup.memoryStore = true;
        setup.seed = options_.seed;
        app::setUpWorld(*world_, setup);
    }
    // The same draws as a fresh run: a prism's first split and a blob's look come from here.
    world_->random().setSeed(options_.seed);
    if (!world_->loadSceneNow(options_.scene, &error)) return false;
    // Checked up front so that the search ends at once with an error instead of using up its
    // limits on a level that never reports a win.
    if (!world_->findObjectOfType<game::LevelManager>()) {
        error = "scene \"" + options_.scene + "\" has no LevelManager, so it cannot be won";
        return false;
    }
    // Every prism adds a rehearsal pass to each recalculation.
    extraFrames_ = 2 * static_cast<int>(world_->findObjectsOfType<game::Prism>(true).size());
    // `run` steps one frame before its script starts.
    return runner_(*world_, "frames 1\n" + openingScript(), error);
}

// Needs an earlier `restart`, since the world is used without a null check; the same holds for
// `stateKey`.
bool LevelBoard::apply(const SearchMove& move, std::string& error) { return runner_(*world_, move.script, error); }

std::string LevelBoard::stateKey() {
    std::string key;
    for (const auto& root : world_->roots()) appendState(*root, key);
    return key;
}

bool LevelBoard::won() { return game::GameData::Win; }

namespace {

// One parsed key line. The component belongs to the world and is only borrowed for a single
// `restore` call, during which no scene is loaded.
struct ControllerState {
    engine::Component* component = nullptr;
    nlohmann::json fields;
};

engine::Vec2 vec2(const nlohmann::json& value) {
    return value.is_array() && value.size() >= 2 ? engine::Vec2{value[0].get<float>(), value[1].get<float>()} : engine::Vec2{};
}

// Drives one controller toward its recorded fields with the operations a tap or a drop uses.
// True when anything was asked to change.
bool driveToward(const ControllerState& state) {
    const nlohmann::json& f = state.fields;
    if (auto* turn = dynamic_cast<game::RotationController*>(state.component)) {
        const bool change = turn->currentRotation != f.value("currentRotation", 0);
        if (change) turn->Rotate(static_cast<int32_t>(f.value("currentRotation", 0)));
        // Written straight into the field even when the index already matches, because the
        // direction is part of the key. It does not count as a change, so it asks for no settling
        // frames.
        turn->ScrollDirection = f.value("ScrollDirection", 1);
        return change;
    }
    if (auto* rail = dynamic_cast<game::PositionController*>(state.component)) {
        const bool change = rail->currentPosition != f.value("currentPosition", 0);
        if (change) rail->Move(static_cast<int32_t>(f.value("currentPosition", 0)));
        rail->ScrollDirection = f.value("ScrollDirection", 1);
        return change;
    }
    if (auto* onOff = dynamic_cast<game::ActiveStateController*>(state.component)) {
        // The state has two values, so a single toggle reaches the recorded one.
        if (onOff->currentState == f.value("currentState", true)) return false;
        onOff->Toggle();
        return true;
    }
    if (auto* picker = dynamic_cast<game::ColorController*>(state.component)) {
        bool change = false;
        // Steps through the colours until the recorded index comes up. The bound ends the loop if
        // it never does: with 4 colours there are at most 4 steps.
        for (size_t k = 0; k < picker->possibleColors.size() && picker->currentColorIndex != f.value("currentColorIndex", 0); ++k) {
            picker->ChangeColor();
            change = true;
        }
        return change;
    }
    if (auto* mover = dynamic_cast<game::FreeMoveController*>(state.component)) {
        const engine::Vec2 cell = vec2(f["previousPosition"]);
        // Cells match within 0.1 on both axes, the same tolerance `moves` uses: 1.05 counts as
        // cell 1, while 1.2 asks for a move.
        if (std::fabs(mover->previousPosition.x - cell.x) < 0.1f && std::fabs(mover->previousPosition.y - cell.y) < 0.1f)
            return false;
        mover->Move(cell);
        return true;
    }
    // Other recorded types have no operation here. If their fields differ, the key comparison at
    // the end of `restore` notices it.
    return false;
}

}  // namespace

// False with an empty `error` sends the search back to replaying, while text from the runner makes
// it fail. A false return can leave the controllers partly driven, so the caller has to restart
// before playing on.
bool LevelBoard::restore(const std::string& key, std::string& error) {
    // A won board blocks every tap and cannot be turned back.
    if (!world_ || game::GameData::Win || !game::GameData::AllowClicks) return false;
    std::vector<ControllerState> states;
    size_t begin = 0;
    while (begin < key.size()) {
        const size_t end = key.find('\n', begin);
        const std::string line = key.substr(begin, end - begin);
        begin = end == std::string::npos ? key.size() : end + 1;
        const size_t a = line.find('\t'), b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) return false;
        const std::string type = line.substr(a + 1, b - a - 1);
        // Nothing to drive: whether an element is on the board is only checked through the final
        // key comparison.
        if (type == "active") continue;
        engine::GameObject* object = world_->find(line.substr(0, a));
        engine::Component* component = object ? object->GetComponent(type) : nullptr;
        if (!component) return false;
        states.push_back({component, nlohmann::json::parse(line.substr(b + 1), nullptr, false)});
    }
    // A second round lets an element take a cell that another one left in the first.
    bool changed = false;
    for (int round = 0; round < 2; ++round) {
        bool asked = false;
        // `|=` evaluates its right side every time, so each controller is driven; a
        // short-circuiting `||` would stop driving after the first change.
        for (const ControllerState& state : states) asked |= driveToward(state);
        if (!asked) break;
        changed = true;
        // Lets the asked movements run before the next round compares the controllers with their
        // recorded fields again.
        if (!runner_(*world_, "frames " + std::to_string(options_.dragFrames) + "\n", error)) return false;
    }
    // At most scroll directions were written, so the keys can be compared without stepping frames.
    if (!changed) return stateKey() == key;
    // Turning in place asks for no recalculation of its own.
    if (game::ModifiableObjectsContainer* container = game::ModifiableObjectsContainer::instance) container->RecalculateAll();
    if (!runner_(*world_, "frames " + std::to_string(options_.tapFrames + extraFrames_) + "\n", error)) return false;
    // The search never expands a won state, so a win here means the board is not the state asked
    // for.
    return !game::GameData::Win && stateKey() == key;
}

// Lists taps before drags. The search tries moves in this order, so it also decides which of
// several equally short solutions is found first.
std::vector<SearchMove> LevelBoard::moves() {
    std::vector<SearchMove> out;
    if (!game::GameData::AllowClicks) return out;
    engine::World& world = *world_;
    const std::string waitTap = "frames " + std::to_string(options_.tapFrames + extraFrames_) + "\n";

    for (game::Button* button : world.findObjectsOfType<game::Button>()) {
        if (!button->enabled()) continue;
        engine::GameObject& object = button->gameObject();
        const engine::Collider2D* collider = object.GetComponent<engine::Collider2D>();
        if (!collider || !collider->enabled()) continue;
        const engine::Vec3 at = object.transform().position();
        // Aims at the collider's offset, not the object's origin: an object at (1, 2) with offset
        // (0, 0.5) gives "tap 1 2.5".
        const engine::Vec2 point{at.x + collider->offset.x, at.y + collider->offset.y};
        // The finger reaches the button only where no other collider lies on top of it.
        engine::GameObject* touched = touchedObject(world, point);
        // Both sides are receiver pointers, so this asks whether the touched object's receiver is
        // this very button. An object without a receiver gives null and is rejected too.
        if (!touched || touched->GetComponent<game::ITouchReceiver>() != static_cast<game::ITouchReceiver*>(button)) continue;
        out.push_back({"tap " + coordinate(point.x) + " " + coordinate(point.y) + "  # " + object.path() + "\n" + waitTap,
                       "tap " + object.path()});
    }

    const std::string waitDrag = "frames " + std::to_string(options_.dragFrames + extraFrames_) + "\n";
    for (game::FreeMoveController* mover : world.findObjectsOfType<game::FreeMoveController>()) {
        game::PositionDrag* drag = mover->dragController.get();
        // A step of zero or less has to be skipped because the grid size below is divided by it.
        if (!mover->enabled() || !drag || !mover->controlledObject || mover->deltaMove <= 0.0f) continue;
        const engine::Vec2 from = drag->handlePosition();
        const engine::Vec2 current = mover->getCurrentPosition();
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        // Three corners of an upright rectangle already fix its extent, so further ones are not
        // read. The first corner seeds the minimum and maximum.
        for (size_t k = 0; k < mover->corners.size() && k < 3; ++k) {
            const engine::Vec2 c = mover->corners[k];
            minX = k == 0 ? c.x : std::min(minX, c.x);
            maxX = k == 0 ? c.x : std::max(maxX, c.x);
            minY = k == 0 ? c.y : std::min(minY, c.y);
            maxY = k == 0 ? c.y : std::max(maxY, c.y);
        }
        // Counts whole steps, not cells. The small addition keeps a rounded quotient such as
        // 5.9999 from dropping to 5: a width of 3 with step 0.5 gives 6.
        const int columns = static_cast<int>(std::floor((maxX - minX) / mover->deltaMove + 1e-3f));
        const int rows = static_cast<int>(std::floor((maxY - minY) / mover->deltaMove + 1e-3f));
        // Both ends are included, so 3 column steps and 2 row steps make 4 × 3 = 12 cells, or 11
        // drags once the occupied cell is left out.
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= columns; ++i) {
                const engine::Vec2 cell{minX + mover->deltaMove * static_cast<float>(i),
                                        minY + mover->deltaMove * static_cast<float>(j)};
                if (std::fabs(cell.x - current.x) < 0.1f && std::fabs(cell.y - current.y) < 0.1f) continue;
                const std::string path = mover->gameObject().path();
                // Every drag starts at the handle, which may lie away from the element, and ends
                // on the target cell. The handle position holds for all cells because each move is
                // played from this same state.
                out.push_back({"drag " + coordinate(from.x) + " " + coordinate(from.y) + " " + coordinate(cell.x) + " " +
                                   coordinate(cell.y) + " " + std::to_string(options_.dragSteps) + "  # " + path + "\n" +
                                   waitDrag,
                               "move " + path + " to " + coordinate(cell.x) + "," + coordinate(cell.y)});
            }
    }
    return out;
}

}  // namespace solver
