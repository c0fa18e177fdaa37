/*
 * Derives a level's hint by comparing the board before and after a solution. The constructor
 * stores the starting state of the elements the controllers act on, afterMove notes which elements
 * the moves touch and in what order, and steps compares their present state with the stored one to
 * decide what each step watches and says. Elements are held by path and type and looked up again
 * when the steps are made. The recorder must therefore be built before the first move, and steps
 * called once the board is solved; hintsObject then turns the result into scene JSON.
 */
#include "game/play/hints/HintRecorder.h"

#include <algorithm>
#include <cmath>

#include "engine/object/World.h"
#include "engine/reflect/Event.h"
#include "engine/reflect/TypeInfo.h"
#include "game/beams/AObstacle.h"
#include "game/beams/LaserCaster.h"
#include "game/beams/Lamp.h"
#include "game/beams/Mirror.h"
#include "game/beams/Prism.h"
#include "game/beams/SolidObstacle.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/ColorController.h"
#include "game/manipulation/ActiveStateController.h"
#include "game/manipulation/Button.h"
#include "game/manipulation/FreeMoveController.h"
#include "game/manipulation/PositionController.h"
#include "game/manipulation/RotationController.h"

namespace game {

namespace {

bool near(engine::Vec2 a, engine::Vec2 b) { return std::fabs(a.x - b.x) < 0.1f && std::fabs(a.y - b.y) < 0.1f; }

// Path and type together, since one object may carry more than one element component. The
// reference written by hintsObject has the same form after its "@".
std::string keyOf(const AObstacle& element) {
    return element.gameObject().path() + ":" + element.type().name;
}

std::string nounOf(const AObstacle& element) {
    if (dynamic_cast<const Mirror*>(&element)) return "mirror";
    if (dynamic_cast<const Prism*>(&element)) return "prism";
    if (dynamic_cast<const LaserCaster*>(&element)) return "light source";
    if (dynamic_cast<const Lamp*>(&element)) return "lamp";
    if (dynamic_cast<const SolidObstacle*>(&element)) return "block";
    return "piece";
}

// Indices 0 to 5 are named; every other value, the default 6 of ElementState included, reads as
// white.
const char* colorName(int16_t color) {
    static const char* names[] = {"red", "yellow", "green", "cyan", "blue", "magenta"};
    return color >= 0 && color < 6 ? names[color] : "white";
}

// The owner is found by searching for the element that refers to this colour object; null when
// none does.
AObstacle* ownerOfColour(engine::World& world, const AColorableObject* colour) {
    if (!colour) return nullptr;
    for (AObstacle* element : world.findObjectsOfType<AObstacle>(true))
        if (element->ColorController.get() == colour) return element;
    return nullptr;
}

// The elements a controller acts on when the player drives it.
AObstacle* elementOf(engine::World& world, engine::Object* target) {
    // A null target fails every cast and so ends in the null return, which lets afterMove pass
    // over an unresolved call.
    if (auto* c = dynamic_cast<RotationController*>(target)) return c->controlledObject.get();
    if (auto* c = dynamic_cast<PositionController*>(target)) return c->controlledObject.get();
    if (auto* c = dynamic_cast<FreeMoveController*>(target)) return c->controlledObject.get();
    if (auto* c = dynamic_cast<ActiveStateController*>(target)) return c->controlledObject.get();
    if (auto* c = dynamic_cast<ColorController*>(target)) return ownerOfColour(world, c->affectedObject.get());
    return nullptr;
}

// An element without a colour controller keeps the default colour 6, so its colour compares equal
// at start and end.
ElementState stateOf(AObstacle& element) {
    ElementState s;
    s.position = element.Position;
    s.rotation = element.Rotation;
    s.active = element.isActive;
    if (AColorableObject* colour = element.ColorController.get()) s.color = colour->currentColor();
    return s;
}

// Null when the object or component is gone, or when the component is not a board element.
AObstacle* findElement(engine::World& world, const std::string& path, const std::string& type) {
    engine::GameObject* object = world.find(path);
    engine::Component* component = object ? object->GetComponent(type) : nullptr;
    return dynamic_cast<AObstacle*>(component);
}

std::vector<std::string> textsFor(const std::string& noun, const std::vector<PropertyType>& properties,
                                  const ElementState& required, bool dragged) {

    const auto has = [&](PropertyType p) { return std::find(properties.begin(), properties.end(), p) != properties.end(); };
    const std::string the = "the " + noun + " in the spotlight";
    // The checks run from the richest case down and the first match decides, so a step watching
    // Position and Color gets only the position wording. The two texts of a case are alternatives
    // for the same instruction.
    if (has(PropertyType::Position) && has(PropertyType::Rotation))
        return {(dragged ? "Drag " : "Slide ") + the + " into the ring, then turn it like its ghost.",
                "Bring " + the + " to the ring and point it like its ghost."};
    if (has(PropertyType::Position))
        return dragged ? std::vector<std::string>{"Drag " + the + " into the glowing ring.", "Carry " + the + " over to the ring."}
                       : std::vector<std::string>{"Slide " + the + " along its rail into the ring.",
                                                  "Tap " + the + " until it sits in the ring."};
    if (has(PropertyType::Rotation))
        return {"Turn " + the + " until it lines up with its ghost.", "Tap " + the + " to point it like its ghost."};
    if (has(PropertyType::Color)) {
        const std::string colour = colorName(required.color);
        return {"Tap " + the + " until it shines " + colour + ".", "Make " + the + " glow " + colour + "."};
    }
    // Only State is left here, because steps drops an element with no changed property.
    const std::string state = required.active ? "on" : "off";
    return {"Switch " + the + " " + state + ".", "Tap " + the + " to switch it " + state + "."};
}

}  // namespace

HintRecorder::HintRecorder(engine::World& world) {
    // One element may be driven by several controllers: it is stored once, with the state from its
    // first visit, and the flags of later visits are merged in. A piece with both a rail and a
    // free mover thus ends up marked as dragged.
    auto add = [&](AObstacle* element, bool picked, bool dragged) {
        if (!element) return;
        const std::string key = keyOf(*element);
        auto found = std::find_if(elements_.begin(), elements_.end(), [&](const Element& e) { return e.key == key; });
        if (found == elements_.end()) {
            elements_.push_back({key, element->gameObject().path(), element->type().name, nounOf(*element), false, false,
                                 stateOf(*element)});
            // push_back may have moved the storage, so the iterator is taken again.
            found = elements_.end() - 1;
        }
        found->picked |= picked;
        found->dragged |= dragged;
    };
    for (auto* c : world.findObjectsOfType<RotationController>()) add(c->controlledObject.get(), false, false);
    for (auto* c : world.findObjectsOfType<PositionController>()) add(c->controlledObject.get(), false, false);
    for (auto* c : world.findObjectsOfType<FreeMoveController>()) add(c->controlledObject.get(), false, true);
    for (auto* c : world.findObjectsOfType<ActiveStateController>()) add(c->controlledObject.get(), false, false);
    // Only this pass marks an element as picked; steps ignores a colour change on an element
    // without that mark.
    for (auto* c : world.findObjectsOfType<ColorController>()) add(ownerOfColour(world, c->affectedObject.get()), true, false);
}

void HintRecorder::afterMove(engine::World& world, const std::string& targetPath) {
    std::vector<AObstacle*> acted;
    if (engine::GameObject* object = world.find(targetPath)) {
        // A tap reaches the controllers its button calls; a drag moves the element itself.
        if (auto* button = object->GetComponent<Button>())
            for (const engine::PersistentCall& call : button->OnClick.persistentCalls())
                if (AObstacle* element = elementOf(world, engine::Object::resolve(call.target))) acted.push_back(element);
        for (auto* mover : object->GetComponents<FreeMoveController>())
            if (AObstacle* element = mover->controlledObject.get()) acted.push_back(element);
    }
    for (AObstacle* element : acted) {
        const std::string key = keyOf(*element);
        // Only the first touch counts: moves on A, B and A again give the order A, B.
        if (std::find(order_.begin(), order_.end(), key) == order_.end()) order_.push_back(key);
    }
}

std::vector<HintStep> HintRecorder::steps(engine::World& world) const {

    std::vector<HintStep> out;
    for (const std::string& key : order_) {
        auto e = std::find_if(elements_.begin(), elements_.end(), [&](const Element& x) { return x.key == key; });
        // An element that was not stored by the constructor has no starting state to compare with.
        if (e == elements_.end()) continue;
        AObstacle* element = findElement(world, e->path, e->type);
        if (!element) continue;
        const ElementState now = stateOf(*element);
        HintStep step;
        step.elementPath = e->path;
        step.elementType = e->type;
        // The whole state is kept, but hintsObject writes out only the properties listed for the
        // step.
        step.required = now;
        // The cell first, so that a step that also turns the element ends on the turning text.
        if (!near(now.position, e->start.position)) step.properties.push_back(PropertyType::Position);
        if (!near(now.rotation, e->start.rotation)) step.properties.push_back(PropertyType::Rotation);
        if (e->picked && now.color != e->start.color) step.properties.push_back(PropertyType::Color);
        if (now.active != e->start.active) step.properties.push_back(PropertyType::State);
        // Moves that brought the element back where it started leave nothing to show.
        if (step.properties.empty()) continue;
        step.texts = textsFor(e->noun, step.properties, now, e->dragged);
        out.push_back(std::move(step));
    }
    return out;
}

nlohmann::ordered_json hintsObject(int levelIndex, const std::vector<HintStep>& steps) {

    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    nlohmann::ordered_json refs = nlohmann::ordered_json::array();
    const auto vec = [](engine::Vec2 v) {
        // Board cells are halves; whole numbers print without a fraction.
        const auto number = [](float f) -> nlohmann::ordered_json {
            // Doubling, rounding and halving snaps to the nearest half: 1.26 becomes 1.5, and 1.24
            // becomes 1, written as an integer.
            const float r = std::round(f * 2.0f) / 2.0f;
            if (r == std::floor(r)) return static_cast<int>(r);
            return static_cast<double>(r);
        };
        return nlohmann::ordered_json::array({number(v.x), number(v.y)});
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const HintStep& s = steps[i];
        // The name counts from 1 and is used twice, for the child and in the manager's reference
        // to it: "step-1" is reached as "@Hints/step-1:TipsController". The two uses and the
        // root's name must change together.
        const std::string name = "step-" + std::to_string(i + 1);
        nlohmann::ordered_json tip = {{"type", "TipsController"}};
        nlohmann::ordered_json properties = nlohmann::ordered_json::array();
        for (PropertyType p : s.properties) {
            switch (p) {
                case PropertyType::Position:
                    // TipsController accepts a list of positions; a recorded step has exactly one,
                    // so the pair is wrapped in an outer array, as in [[2, 1.5]].
                    tip["RequiredPosition"] = nlohmann::ordered_json::array({vec(s.required.position)});
                    properties.push_back("Position");
                    break;
                case PropertyType::Rotation:
                    tip["RequiredDirection"] = nlohmann::ordered_json::array({vec(s.required.rotation)});
                    properties.push_back("Rotation");
                    break;
                case PropertyType::Color:
                    tip["RequiredColor"] = s.required.color;
                    properties.push_back("Color");
                    break;
                case PropertyType::State:
                    tip["RequiredState"] = s.required.active;
                    properties.push_back("State");
                    break;
            }
        }
        tip["monitoringProperties"] = properties;
        tip["monitoringObstacle"] = "@" + s.elementPath + ":" + s.elementType;
        tip["TipTextsVariants"] = s.texts;
        children.push_back({{"name", name}, {"components", nlohmann::ordered_json::array({tip})}});
        refs.push_back("@Hints/" + name + ":TipsController");
    }
    // One manager with a single level entry, whose references keep the order of the steps.
    nlohmann::ordered_json manager = {{"type", "TipsManager"},
                                      {"Levels", nlohmann::ordered_json::array({{{"levelIndex", levelIndex}, {"TipsControllers", refs}}})},
                                      {"DestinationPrefab", "$HintDestination"},
                                      {"RotationVisualizer", "$HintDirection"}};
    return {{"name", "Hints"}, {"components", nlohmann::ordered_json::array({manager})}, {"children", children}};
}

}  // namespace game
