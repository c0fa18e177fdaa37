/*
 * Turns a played solution into hint data and writes it into a level's JSON text. HintRecorder
 * notes the state of the controllable elements at the start, collects the ones that moves act on,
 * and at the end compares start and current state to build the steps. hintsObject converts those
 * steps to a scene object, and spliceHints puts it into the file text. The splice works on
 * character positions found by a small scanner instead of printing the whole scene again, which is
 * what leaves the surrounding formatting untouched. The recorder must be built before the first
 * move, and steps called after the last.
 */
#include "app/cli/HintWriter.h"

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

namespace cli {
namespace {

bool near(engine::Vec2 a, engine::Vec2 b) { return std::fabs(a.x - b.x) < 0.1f && std::fabs(a.y - b.y) < 0.1f; }

// The type is part of the key because one object can carry several components, and the path alone
// would not tell two elements on it apart.
std::string keyOf(const game::AObstacle& element) {
    return element.gameObject().path() + ":" + element.type().name;
}

// The first cast that succeeds decides the word, which textsFor then builds into the player's
// instructions.
std::string nounOf(const game::AObstacle& element) {
    if (dynamic_cast<const game::Mirror*>(&element)) return "mirror";
    if (dynamic_cast<const game::Prism*>(&element)) return "prism";
    if (dynamic_cast<const game::LaserCaster*>(&element)) return "light source";
    if (dynamic_cast<const game::Lamp*>(&element)) return "lamp";
    if (dynamic_cast<const game::SolidObstacle*>(&element)) return "block";
    return "piece";
}

// A number outside 0 to 5 reads as white, which includes 6, the default colour in ElementState.
const char* colorName(int16_t color) {
    static const char* names[] = {"red", "yellow", "green", "cyan", "blue", "magenta"};
    return color >= 0 && color < 6 ? names[color] : "white";
}

// Searches from the element side for the one whose ColorController is this object. Without the
// early return, a null colour would match the first element that has no ColorController.
game::AObstacle* ownerOfColour(engine::World& world, const game::AColorableObject* colour) {
    if (!colour) return nullptr;
    for (game::AObstacle* element : world.findObjectsOfType<game::AObstacle>(true))
        if (element->ColorController.get() == colour) return element;
    return nullptr;
}

// The elements a controller acts on when the player drives it.
game::AObstacle* elementOf(engine::World& world, engine::Object* target) {
    if (auto* c = dynamic_cast<game::RotationController*>(target)) return c->controlledObject.get();
    if (auto* c = dynamic_cast<game::PositionController*>(target)) return c->controlledObject.get();
    if (auto* c = dynamic_cast<game::FreeMoveController*>(target)) return c->controlledObject.get();
    if (auto* c = dynamic_cast<game::ActiveStateController*>(target)) return c->controlledObject.get();
    // A colour controller refers to the colourable object, not to the board element, so the
    // element has to be searched for.
    if (auto* c = dynamic_cast<game::ColorController*>(target)) return ownerOfColour(world, c->affectedObject.get());
    // A null target also ends here, because each cast of a null pointer gives null.
    return nullptr;
}

ElementState stateOf(game::AObstacle& element) {
    ElementState s;
    s.position = element.Position;
    s.rotation = element.Rotation;
    s.active = element.isActive;
    // An element without a colourable object keeps the default 6 in both snapshots, so it never
    // shows a colour change.
    if (game::AColorableObject* colour = element.ColorController.get()) s.color = colour->currentColor();
    return s;
}

// Elements are looked up again by path and type, so the recorder holds no pointers between moves.
// A missing object, a missing component or a component that is no obstacle gives null.
game::AObstacle* findElement(engine::World& world, const std::string& path, const std::string& type) {
    engine::GameObject* object = world.find(path);
    engine::Component* component = object ? object->GetComponent(type) : nullptr;
    return dynamic_cast<game::AObstacle*>(component);
}

// Returns two wordings of one instruction. The order of the tests sets the priority: position with
// rotation, position, rotation, colour, then state. A step that changes both rotation and colour
// therefore gets the turning texts.
std::vector<std::string> textsFor(const std::string& noun, const std::vector<game::PropertyType>& properties,
                                  const ElementState& required, bool dragged) {
    using game::PropertyType;
    const auto has = [&](PropertyType p) { return std::find(properties.begin(), properties.end(), p) != properties.end(); };
    const std::string the = "the " + noun + " in the spotlight";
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
    // Reached when none of the other properties is present. Since steps() drops elements without
    // changes, that leaves on or off as the change to describe.
    const std::string state = required.active ? "on" : "off";
    return {"Switch " + the + " " + state + ".", "Tap " + the + " to switch it " + state + "."};
}

}  // namespace

// Several controllers may drive the same element. The first one found creates the record with its
// start state, and later ones only add their flags to it.
HintRecorder::HintRecorder(engine::World& world) {
    auto add = [&](game::AObstacle* element, bool picked, bool dragged) {
        if (!element) return;
        const std::string key = keyOf(*element);
        auto found = std::find_if(elements_.begin(), elements_.end(), [&](const Element& e) { return e.key == key; });
        if (found == elements_.end()) {
            elements_.push_back({key, element->gameObject().path(), element->type().name, nounOf(*element), false, false,
                                 stateOf(*element)});
            // push_back may move the vector's storage, so the iterator is taken afresh before the
            // flags are written through it.
            found = elements_.end() - 1;
        }
        // Combining with "or" keeps a flag once it is set: a rotation controller that passes false
        // does not undo an earlier true.
        found->picked |= picked;
        found->dragged |= dragged;
    };
    for (auto* c : world.findObjectsOfType<game::RotationController>()) add(c->controlledObject.get(), false, false);
    for (auto* c : world.findObjectsOfType<game::PositionController>()) add(c->controlledObject.get(), false, false);
    for (auto* c : world.findObjectsOfType<game::FreeMoveController>()) add(c->controlledObject.get(), false, true);
    for (auto* c : world.findObjectsOfType<game::ActiveStateController>()) add(c->controlledObject.get(), false, false);
    // Only this pass sets picked, and steps() reports a colour change for picked elements alone.
    for (auto* c : world.findObjectsOfType<game::ColorController>()) add(ownerOfColour(world, c->affectedObject.get()), true, false);
}

// Notes which elements a move reached, without checking whether anything changed; steps() makes
// that comparison later. A path that finds no object adds nothing.
void HintRecorder::afterMove(engine::World& world, const std::string& targetPath) {
    std::vector<game::AObstacle*> acted;
    if (engine::GameObject* object = world.find(targetPath)) {
        // A tap reaches the controllers its button calls; a drag moves the element itself.
        if (auto* button = object->GetComponent<game::Button>())
            for (const engine::PersistentCall& call : button->OnClick.persistentCalls())
                if (game::AObstacle* element = elementOf(world, engine::Object::resolve(call.target))) acted.push_back(element);
        for (auto* mover : object->GetComponents<game::FreeMoveController>())
            if (game::AObstacle* element = mover->controlledObject.get()) acted.push_back(element);
    }
    for (game::AObstacle* element : acted) {
        const std::string key = keyOf(*element);
        // Each key is stored once, at its first move. Moves on A, B and A again leave the order A,
        // B, so the hint has one step for A that asks for its final state.
        if (std::find(order_.begin(), order_.end(), key) == order_.end()) order_.push_back(key);
    }
}

std::vector<HintStep> HintRecorder::steps(engine::World& world) const {
    using game::PropertyType;
    std::vector<HintStep> out;
    for (const std::string& key : order_) {
        auto e = std::find_if(elements_.begin(), elements_.end(), [&](const Element& x) { return x.key == key; });
        // An element that a move reached but the constructor did not record has no start state to
        // compare with, so it gets no step.
        if (e == elements_.end()) continue;
        game::AObstacle* element = findElement(world, e->path, e->type);
        if (!element) continue;
        const ElementState now = stateOf(*element);
        HintStep step;
        step.elementPath = e->path;
        step.elementType = e->type;
        step.required = now;
        // The cell first, so that a step that also turns the element ends on the turning text.
        if (!near(now.position, e->start.position)) step.properties.push_back(PropertyType::Position);
        // Position, rotation, colour and state are tested independently, so one step can watch
        // several properties at once.
        if (!near(now.rotation, e->start.rotation)) step.properties.push_back(PropertyType::Rotation);
        // A colour that changed on an element without a colour controller is left out, because the
        // player has no control that picks it.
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
    using game::PropertyType;
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    nlohmann::ordered_json refs = nlohmann::ordered_json::array();
    const auto vec = [](engine::Vec2 v) {
        // Board cells are halves; whole numbers print without a fraction.
        const auto number = [](float f) -> nlohmann::ordered_json {
            // Doubling, rounding and halving snaps to the nearest half: 1.48 becomes 2.96, then 3,
            // then 1.5, while 2.04 becomes 4.08, then 4, then 2.
            const float r = std::round(f * 2.0f) / 2.0f;
            // Returning an int for whole values makes 2 print as 2 and not as 2.0.
            if (r == std::floor(r)) return static_cast<int>(r);
            return static_cast<double>(r);
        };
        return nlohmann::ordered_json::array({number(v.x), number(v.y)});
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const HintStep& s = steps[i];
        // Step names count from 1. The same name goes into the child object and into its reference
        // below, and the two must stay equal for the manager to find its step.
        const std::string name = "step-" + std::to_string(i + 1);
        nlohmann::ordered_json tip = {{"type", "TipsController"}};
        nlohmann::ordered_json properties = nlohmann::ordered_json::array();
        for (PropertyType p : s.properties) {
            switch (p) {
                case PropertyType::Position:
                    // The required value is wrapped in a list of its own, so one position is
                    // written as a list holding one pair.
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
        // The reference joins path and type, so a Mirror on Board/A is written as
        // "@Board/A:Mirror".
        tip["monitoringObstacle"] = "@" + s.elementPath + ":" + s.elementType;
        tip["TipTextsVariants"] = s.texts;
        children.push_back({{"name", name}, {"components", nlohmann::ordered_json::array({tip})}});
        refs.push_back("@Hints/" + name + ":TipsController");
    }
    // The explicit array() calls matter: the JSON library turns a brace list made up of string-led
    // pairs into an object. "TipsControllers" keeps the order of the steps.
    nlohmann::ordered_json manager = {{"type", "TipsManager"},
                                      {"Levels", nlohmann::ordered_json::array({{{"levelIndex", levelIndex}, {"TipsControllers", refs}}})},
                                      {"DestinationPrefab", "$HintDestination"},
                                      {"RotationVisualizer", "$HintDirection"}};
    // The name "Hints" is fixed twice over: the step references start with it, and spliceHints
    // looks for it when replacing an earlier hint.
    return {{"name", "Hints"}, {"components", nlohmann::ordered_json::array({manager})}, {"children", children}};
}

namespace {

// A small scanner over JSON text: enough to find the spans of the scene's root objects.
struct Span {
    size_t begin = 0;  // the opening brace
    size_t end = 0;    // one past the closing brace
};

// Expects i on the opening quote and returns the position after the closing one, or npos if the
// string never closes.
size_t skipString(const std::string& t, size_t i) {
    for (++i; i < t.size(); ++i) {
        // Steps over the escaped character, so an escaped quote does not end the string.
        if (t[i] == '\\') ++i;
        else if (t[i] == '"') return i + 1;
    }
    return std::string::npos;
}

// One past the value that opens at `i` (an object or array).
size_t skipContainer(const std::string& t, size_t i) {
    int depth = 0;
    while (i < t.size()) {
        const char c = t[i];
        // Strings are skipped whole, so brackets inside names or texts do not disturb the depth.
        if (c == '"') {
            i = skipString(t, i);
            if (i == std::string::npos) return i;
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        // Braces and brackets share one counter, which is enough because spliceHints has already
        // accepted the text as valid JSON. In {"a":[1]} the depth runs 1, 2, 1, 0, and the result
        // is 9, one past the last brace.
        if (c == '}' || c == ']') {
            if (--depth == 0) return i + 1;
        }
        ++i;
    }
    return std::string::npos;
}

// On success arrayOpen and arrayClose are the positions of the two brackets themselves, whereas
// the end of a Span lies one past its brace. An empty list also succeeds, with no spans.
bool rootObjects(const std::string& t, size_t& arrayOpen, size_t& arrayClose, std::vector<Span>& spans, std::string& error) {
    // The top-level key "objects": walk the outer object's keys.
    size_t i = t.find('{');
    if (i == std::string::npos) {
        error = "the scene is not a JSON object";
        return false;
    }
    ++i;
    while (i < t.size()) {
        while (i < t.size() && (std::isspace(static_cast<unsigned char>(t[i])) || t[i] == ',')) ++i;
        if (i >= t.size() || t[i] == '}') break;
        if (t[i] != '"') {
            error = "unexpected text in the scene";
            return false;
        }
        const size_t keyEnd = skipString(t, i);
        if (keyEnd == std::string::npos) break;
        // Cuts off both quotes: with "objects" opening at 4, keyEnd is 13 and the length is 13 - 4
        // - 2 = 7.
        const std::string key = t.substr(i + 1, keyEnd - i - 2);
        i = t.find(':', keyEnd);
        if (i == std::string::npos) break;
        ++i;
        while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
        size_t valueEnd = i;
        // Skipping a nested value whole means that an "objects" key deeper in the scene is never
        // taken for the top-level one.
        if (t[i] == '{' || t[i] == '[') valueEnd = skipContainer(t, i);
        else if (t[i] == '"') valueEnd = skipString(t, i);
        else
            while (valueEnd < t.size() && t[valueEnd] != ',' && t[valueEnd] != '}') ++valueEnd;
        if (valueEnd == std::string::npos) break;
        if (key == "objects" && t[i] == '[') {
            arrayOpen = i;
            arrayClose = valueEnd - 1;
            size_t j = i + 1;
            while (j < arrayClose) {
                if (t[j] == '{') {
                    const size_t end = skipContainer(t, j);
                    if (end == std::string::npos || end > arrayClose + 1) break;
                    spans.push_back({j, end});
                    // Jumps past the whole object, so its children do not become spans of their
                    // own.
                    j = end;
                } else {
                    ++j;
                }
            }
            return true;
        }
        i = valueEnd;
    }
    error = "the scene has no list \"objects\"";
    return false;
}

// The whitespace before position `i` on its line.
std::string lineIndent(const std::string& t, size_t i) {
    // On the first line there is no newline to find, so the line starts at 0.
    size_t start = t.rfind('\n', i);
    start = start == std::string::npos ? 0 : start + 1;
    size_t end = start;
    while (end < i && (t[end] == ' ' || t[end] == '\t')) ++end;
    return t.substr(start, end - start);
}

// The file's indent step: the indentation of the first indented line.
int indentStep(const std::string& t) {
    for (size_t i = t.find('\n'); i != std::string::npos && i + 1 < t.size(); i = t.find('\n', i + 1)) {
        // Only spaces are counted. A file indented with tabs, or written on one line, falls
        // through to a step of 1.
        size_t n = 0;
        while (i + 1 + n < t.size() && t[i + 1 + n] == ' ') ++n;
        if (n > 0) return static_cast<int>(n);
    }
    return 1;
}

// `value` printed in the file's style, its lines after the first indented by `indent`.
std::string render(const nlohmann::ordered_json& value, int step, const std::string& indent) {
    // dump() starts at column zero, so each later line is shifted by indent. Line breaks inside
    // JSON strings are escaped, so the newlines met here are layout only.
    const std::string text = value.dump(step);
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\n') out += indent;
    }
    return out;
}

}  // namespace

bool spliceHints(const std::string& text, const nlohmann::ordered_json& hints, std::string& out, std::string& error) {
    // The scanner does not check grammar, so the text is validated before any position from it is
    // used.
    if (!nlohmann::json::accept(text)) {
        error = "the scene is not valid JSON";
        return false;
    }
    size_t open = 0, close = 0;
    std::vector<Span> spans;
    if (!rootObjects(text, open, close, spans, error)) return false;
    const int step = indentStep(text);

    // With exceptions turned off, a span that fails to parse gives a discarded value, which the
    // is_object tests reject.
    const auto parsed = [&](const Span& s) { return nlohmann::json::parse(text.substr(s.begin, s.end - s.begin), nullptr, false); };
    for (const Span& s : spans) {
        const nlohmann::json object = parsed(s);
        if (object.is_object() && object.value("name", "") == "Hints") {
            // Only the text from brace to brace is exchanged, so the commas around the old object
            // still fit.
            out = text.substr(0, s.begin) + render(hints, step, lineIndent(text, s.begin)) + text.substr(s.end);
            return true;
        }
    }
    // This needs a second pass. Merged with the first, it would insert a duplicate whenever the
    // existing "Hints" object comes after the LevelManager.
    for (const Span& s : spans) {
        const nlohmann::json object = parsed(s);
        bool holdsManager = false;
        if (object.is_object() && object.contains("components") && object["components"].is_array())
            for (const auto& c : object["components"])
                if (c.is_object() && c.value("type", "") == "LevelManager") holdsManager = true;
        if (!holdsManager) continue;
        const std::string indent = lineIndent(text, s.begin);
        // The text before the span already ends with the indentation, so the new object uses it,
        // and the old object gets a fresh line with the same indent.
        out = text.substr(0, s.begin) + render(hints, step, indent) + ",\n" + indent + text.substr(s.begin);
        return true;
    }
    if (spans.empty()) {
        // With no neighbour to copy from, the indent is that of the line with the opening bracket
        // plus one step.
        const std::string indent = lineIndent(text, open) + std::string(static_cast<size_t>(step), ' ');
        out = text.substr(0, open + 1) + "\n" + indent + render(hints, step, indent) + "\n" + lineIndent(text, open) +
              text.substr(close);
        return true;
    }
    const Span& last = spans.back();
    const std::string indent = lineIndent(text, last.begin);
    // The comma goes directly after the last object, and the original text up to the closing
    // bracket follows the new one.
    out = text.substr(0, last.end) + ",\n" + indent + render(hints, step, indent) + text.substr(last.end);
    return true;
}

}  // namespace cli
