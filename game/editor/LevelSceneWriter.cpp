/*
 * Turns a LevelDesign into scene JSON and registers it with the world's content under one scene
 * name. The path runs from install() through playableScene(), which refuses a design with a
 * problem, to scene(), which writes the objects; a design with winning moves also gets a hint,
 * made by LevelProver replaying them. Objects refer to one another by "@name" strings, so the
 * names given to pieces and blobs must match wherever they are used. The LevelManager object has
 * to stay last in the list, because the hint is inserted just before it and the menu scene is
 * written into the last object.
 */
#include "game/editor/LevelSceneWriter.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ContentSceneSource.h"
#include "engine/object/World.h"
#include "game/editor/LevelProver.h"

namespace game {
namespace {

using json = nlohmann::ordered_json;

// The hues of the element templates, for the blobs (which carry no template of their own).
constexpr float kBlobColours[8][3] = {{0.92f, 0.26f, 0.15f}, {1.0f, 0.98f, 0.22f}, {0.08f, 1.0f, 0.45f}, {0.0f, 0.7f, 1.0f},
                                      {0.3f, 0.32f, 1.0f},   {0.88f, 0.0f, 0.7f},  {0.9f, 0.91f, 0.95f}, {0.9f, 0.91f, 0.95f}};

// Whole values below a million are written as integers and others stay floats: 2.0 becomes 2,
// while 0.5 is kept. The size bound also keeps the cast to int within range.
json number(float v) {
    if (std::floor(v) == v && std::fabs(v) < 1e6f) return static_cast<int>(v);
    return v;
}

json position(const Cell& c) {
    const engine::Vec2 p = cellPosition(c);
    return json::array({number(p.x), number(p.y)});
}

// The casts cut any fraction toward zero, so this relies on facingDirection giving whole
// components.
json direction(int facing) {
    const engine::Vec2 d = facingDirection(facing);
    return json::array({static_cast<int>(d.x), static_cast<int>(d.y)});
}

// The switch has no default, which lets a compiler warn when a new kind is not handled; the return
// after it covers only values outside the enum.
const char* templateOf(PieceKind kind) {
    switch (kind) {
        case PieceKind::Caster: return "Caster";
        case PieceKind::Mirror: return "Mirror";
        case PieceKind::Prism: return "Prism";
        case PieceKind::Wall: return "Wall";
        case PieceKind::Lamp: return "Lamp";
        case PieceKind::Receiver: return "Receiver";
        case PieceKind::BlackHole: return "BlackHole";
        case PieceKind::Platform: return "Platform";
        case PieceKind::SteamMachine: return "SteamMachine";
    }
    return "Wall";
}

// The component of each kind that is the board element: what controllers move and turn.
const char* elementOf(PieceKind kind) {
    // A receiver is moved and turned through its SolidObstacle, although it has a
    // ColoredLaserReceiver as well. The name returned here is also used by scene() as the key for
    // the component's Rotation, so it must be a component the piece's template carries.
    switch (kind) {
        case PieceKind::Caster: return "LaserCaster";
        case PieceKind::Mirror: return "Mirror";
        case PieceKind::Prism: return "Prism";
        case PieceKind::Lamp: return "Lamp";
        case PieceKind::BlackHole: return "BlackHole";
        case PieceKind::SteamMachine: return "SteamMachine";
        case PieceKind::Wall:
        case PieceKind::Receiver:
        case PieceKind::Platform: return "SolidObstacle";
    }
    return "SolidObstacle";
}

// The cells that move with a piece's centre: they follow a rail step or a drop.
json followers(const DesignPiece& p, const std::string& name) {
    // Kinds with no extra cells give an empty list, and the callers then leave ObjectsToUpdate out
    // altogether.
    json list = json::array();
    if (p.kind == PieceKind::Platform)
        for (const char* side : {"left", "right"}) list.push_back("@" + name + "/" + side + ":PlatformPoint");
    if (p.kind == PieceKind::BlackHole)
        for (const char* point : {"left", "right", "up", "down"}) list.push_back("@" + name + "/" + point + ":BlackHolePoint");
    return list;
}

// A tap area over every cell of the piece as it stands facing east.
json collider(const DesignPiece& p) {
    // One cell gets a 0.9 square, a little under two cell steps of 0.5. For a platform the extents
    // start at zero, so the centre cell counts too: cells (-1,0) and (1,0) span 2 steps, giving a
    // width of 0.9 + 2 * 0.5 = 1.9 and a height of 0.9.
    float w = 0.9f, h = 0.9f;
    if (p.kind == PieceKind::Platform) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (const Cell& c : p.platformCells) {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
        }
        w += static_cast<float>(maxX - minX) * 0.5f;
        h += static_cast<float>(maxY - minY) * 0.5f;
    }
    return {{"size", json::array({number(w), number(h)})}};
}

// The click handler names a controller on the piece itself, so the caller must also add that
// controller to the same object.
json button(const std::string& name, const char* controller, const char* method) {
    return {{"OnClick", json::array({{{"target", "@" + name + ":" + controller}, {"method", method}}})}};
}

// Blob coordinates are held in tenths of a world unit, unlike the pieces' cells: x = 15 is written
// as 1.5. The name counts from 1 and must match the one scene() puts in the win conditions.
json blob(const DesignBlob& b, size_t index) {
    const std::string name = "blob-" + std::to_string(index + 1);
    json colours = json::array();
    // Each blob carries the whole colour table, since b.colour is written as an index into it and
    // not as a colour.
    for (const auto& rgb : kBlobColours) {
        const json c = json::array({rgb[0], rgb[1], rgb[2], 1});
        colours.push_back({{"baseColor", c}, {"emmisionColor", c}});
    }
    json children = json::array();
    // The child names are part of the reference paths below, so renaming a mood here means
    // changing those paths too.
    for (const auto& [mood, sprite] : {std::pair{"happy", "BlobHappy"}, std::pair{"sad", "BlobSad"}})
        children.push_back({{"name", mood},
                            {"components", json::array({{{"type", "SpriteRenderer"}, {"sprite", sprite}, {"size", json::array({1, 1})}, {"sortingOrder", 4}}})}});
    return {{"name", name},
            {"position", json::array({number(static_cast<float>(b.x) / 10.0f), number(static_cast<float>(b.y) / 10.0f)})},
            {"components",
             json::array({{{"type", "ColoredObject"},
                           {"spRenderer", json::array({"@" + name + "/happy:SpriteRenderer", "@" + name + "/sad:SpriteRenderer"})},
                           {"Colors", colours},
                           {"defaultColor", b.colour},
                           {"currentColorValue", b.colour}},
                          {{"type", "Blob"},
                           {"HappySprite", "@" + name + "/happy:SpriteRenderer"},
                           {"SadSprite", "@" + name + "/sad:SpriteRenderer"},
                           {"myColorController", "@" + name + ":ColoredObject"},
                           {"requiredLightsQuantity", b.lamps}}})},
            {"children", children}};
}

}  // namespace

// The index keeps names unique among pieces of one kind, and hyphens replace spaces: a kind called
// "a b" at index 2 becomes "a-b-3". Receivers build their gates' names through this same method,
// so both sides agree.
std::string LevelSceneWriter::pieceName(const LevelDesign& design, size_t index) {
    std::string kind = pieceKindName(design.pieces[index].kind);
    std::replace(kind.begin(), kind.end(), ' ', '-');
    return kind + "-" + std::to_string(index + 1);
}

// Nothing is checked here: platform cells, gate indexes and the rest are used as they stand, which
// is why playableScene() calls problem() first. The par and the name are copied from the design;
// the hint is added later.
nlohmann::ordered_json LevelSceneWriter::scene(const LevelDesign& design) {
    json objects = json::array();
    objects.push_back({{"name", "Boot"}, {"template", "Boot"}});
    objects.push_back({{"name", "LevelShell"},
                       {"template", "LevelShell"},
                       {"children", {{"Managers", {{"components", {{"ObstacleContainer", {{"BorderObject", "$BorderWall"}}}}}}}}}});
    const PanelBounds panel = panelBounds(design.size);
    // The panel is sized from the board's bounds and given a sorting order of -10, below the
    // blobs' 4, so that it is drawn behind them.
    objects.push_back({{"name", "board"},
                       {"position", json::array({0, 0, 1})},
                       {"components", json::array({{{"type", "SpriteRenderer"},
                                                    {"sprite", "Panel"},
                                                    {"size", json::array({number(panel.panelSize().x), number(panel.panelSize().y)})},
                                                    {"sortingOrder", -10},
                                                    {"color", json::array({0.06, 0.08, 0.16, 1})}}})}});

    for (size_t i = 0; i < design.pieces.size(); ++i) {
        const DesignPiece& p = design.pieces[i];
        const std::string name = pieceName(design, i);
        const std::string element = elementOf(p.kind);
        const std::string self = "@" + name + ":" + element;
        json o = {{"name", name}, {"template", templateOf(p.kind)}};
        if (p.kind == PieceKind::Lamp) o["tag"] = "Lamp";
        o["position"] = position(p.cell);
        // The facing is written twice for a piece that has one: as the object's angle here and as
        // the element's Rotation vector below. The two must come from the same value, or the
        // picture and the board element would disagree. A black hole gets neither.
        if (p.kind != PieceKind::BlackHole) o["rotation"] = facingAngle(p.facing);
        // Components are keyed by type here because they set fields on those of the template;
        // objects made without a template list theirs in an array, each with its type.
        json components = json::object();
        switch (p.kind) {
            case PieceKind::Caster:
                components["ColoredObject"] = {{"defaultColor", p.colour}};
                components["LaserCaster"] = {{"Rotation", direction(p.facing)}};
                break;
            case PieceKind::Lamp: components["Lamp"] = {{"Rotation", direction(p.facing)}, {"RequiredColor", p.colour}}; break;
            case PieceKind::Receiver: {
                json onMatch = json::array();
                // Gates are indexes into design.pieces and may point to a later piece, since only
                // the name is written. Each one needs the Switch control, which is what gives it
                // an ActiveStateController.
                for (const int g : p.gates)
                    onMatch.push_back({{"target", "@" + pieceName(design, static_cast<size_t>(g)) + ":ActiveStateController"}, {"method", "Toggle"}});
                components["SolidObstacle"] = {{"Rotation", direction(p.facing)}};
                // Matching and unmatching run the same Toggle list, so a gate returns to its
                // starting state when the match is lost: one that starts on goes off, then on
                // again.
                components["ColoredLaserReceiver"] = {{"requiredColor", p.colour}, {"OnMatch", onMatch}, {"OnUnMatch", onMatch}};
                break;
            }
            case PieceKind::SteamMachine:
                // The colour it puffs until a beam reaches its front.
                components["ColoredObject"] = {{"defaultColor", p.colour}};
                components[element] = {{"Rotation", direction(p.facing)}};
                break;
            case PieceKind::BlackHole: break;
            default: components[element] = {{"Rotation", direction(p.facing)}}; break;
        }
        if (p.kind == PieceKind::Platform) {
            // The two cells are offsets from the piece's centre, so they serve directly as the
            // positions of its child objects.
            const Cell& a = p.platformCells[0];
            const Cell& b = p.platformCells[1];
            // The bar lies along the line from the first cell to the second: (-1,-1) to (1,1)
            // gives atan2(2, 2), which is 45 degrees. Rounding to a whole degree removes the error
            // of the floating-point conversion.
            const double bar = std::atan2(static_cast<double>(b.y - a.y), static_cast<double>(b.x - a.x)) * 180.0 / 3.14159265358979323846;
            o["children"] = {{"left", {{"position", position(a)}}},
                             {"right", {{"position", position(b)}}},
                             {"bar", {{"rotation", number(static_cast<float>(std::lround(bar)))}}}};
        }
        // Set by the two controls whose MoveIconPlace points at the child "icon"; that child is
        // added after the switch, so the flag and the reference must go together.
        bool icon = false;
        switch (p.control) {
            case PieceControl::Turn: {
                // The arc's place is an object of its own at the piece's cell and not a child, so
                // it does not turn with the piece.
                objects.push_back({{"name", name + "-arc"}, {"position", json::array({position(p.cell)[0], position(p.cell)[1], 0.1})}});
                json options = json::array();
                // Each option pairs the angle and the vector of one facing. The order of p.facings
                // must be kept, because currentRotation is an index into this list.
                for (const int f : p.facings)
                    options.push_back({{"rotation", json::array({0, 0, facingAngle(f)})}, {"directionalVector", direction(f)}});
                components["BoxCollider2D"] = collider(p);
                components["Button"] = button(name, "RotationController", "Rotate");
                components["RotationController"] = {{"controlledObject", self},
                                                    {"possibleRotations", options},
                                                    {"currentRotation", p.current},
                                                    {"Visualize", true},
                                                    {"RotationLimitsVizualizer", "$RotationArc"},
                                                    {"RotationLimitsVizualizerPlace", "@" + name + "-arc"}};
                break;
            }
            case PieceControl::Rail: {
                json stops = json::array();
                // The stops keep the design's order, as currentPosition is an index into them.
                for (const Cell& c : p.stops) stops.push_back(position(c));
                components["BoxCollider2D"] = collider(p);
                components["Button"] = button(name, "PositionController", "Move");
                json rail = {{"controlledObject", self},
                             {"possiblePositions", stops},
                             {"currentPosition", p.current},
                             {"visualize", true},
                             {"MoveIcon", "$RailMoveIcon"},
                             {"JointPoint", "$RailJoint"},
                             {"LinkingLine", "$RailLine"},
                             {"Constraints", "$RailEnd"},
                             {"MoveIconPlace", "@" + name + "/icon"}};
                if (const json f = followers(p, name); !f.empty()) rail["ObjectsToUpdate"] = f;
                components["PositionController"] = rail;
                icon = true;
                break;
            }
            case PieceControl::FreeMove: {
                const Cell& lo = p.frameMin;
                const Cell& hi = p.frameMax;
                // The corners come as two diagonal pairs, not in order around the frame: for lo
                // (0,0) and hi (4,2) the cells are (0,0), (4,2), (0,2), (4,0).
                json move = {{"corners", json::array({position(lo), position(hi), position({lo.x, hi.y}), position({hi.x, lo.y})})},
                             {"deltaMove", number(static_cast<float>(p.step) * 0.5f)},
                             {"controlledObject", self}};
                if (const json f = followers(p, name); !f.empty()) move["ObjectsToUpdate"] = f;
                move.update({{"visualize", true},
                             {"MoveIcon", "$FreeMoveIcon"},
                             {"CornerPoint", "$FreeMoveCorner"},
                             {"DeltaPoint", "$FreeMoveDot"},
                             {"EdgePoint", "$FreeMoveEdge"},
                             {"MoveIconPlace", "@" + name + "/icon"},
                             {"DragHandlePrefab", "$FreeMoveHandle"}});
                components["FreeMoveController"] = move;
                icon = true;
                break;
            }
            case PieceControl::Switch:
                // Without byHand the piece gets no tap area and no button, so its state changes
                // only when something else calls Toggle, as a receiver's match does. The
                // controller itself is written in both cases.
                if (p.byHand) {
                    components["BoxCollider2D"] = collider(p);
                    components["Button"] = button(name, "ActiveStateController", "Toggle");
                }
                components["ActiveStateController"] = {{"controlledObject", self},
                                                       {"currentState", p.on},
                                                       {"fadingObjects", json::array({"@" + name})},
                                                       {"FadeTo", 0.2},
                                                       {"Vizualize", true},
                                                       // a tappable switch shows a power sign, a gate a padlock
                                                       {"VizualizationSwitch", p.byHand ? "$SwitchIndicator" : "$GateIndicator"}};
                break;
            case PieceControl::Picker: {
                json colours = json::array();
                for (const int c : p.colours) colours.push_back({{"color", c}});
                components["BoxCollider2D"] = collider(p);
                components["Button"] = button(name, "ColorController", "ChangeColor");
                // The picker acts on the piece's ColoredObject and not on its board element,
                // unlike the other controls.
                json picker = {{"affectedObject", "@" + name + ":ColoredObject"},
                               {"possibleColors", colours},
                               {"Vizualize", true},
                               {"ColorVizualization", "$ColourSwatch"},
                               {"VizualizationAnchor", "@" + name},
                               {"maxVizualizationRadius", 0.75}};
                // Index 0 is left unwritten, so the field then keeps whatever value the component
                // starts with.
                if (p.current != 0) picker["currentColorIndex"] = p.current;
                components["ColorController"] = picker;
                break;
            }
            case PieceControl::None: break;
        }
        // Only a black hole with no control reaches this point with nothing to set; its components
        // key is then left out.
        if (!components.empty()) o["components"] = components;
        // The icon goes under addChildren because a platform already uses children to place its
        // left, right and bar parts; writing it there would replace them.
        if (icon) o["addChildren"] = json::array({{{"name", "icon"}, {"position", json::array({0.32, 0.32, -0.1})}}});
        objects.push_back(std::move(o));
    }

    json winConditions = json::array();
    // Every blob becomes a win condition, named by the same count from 1 that blob() uses.
    for (size_t i = 0; i < design.blobs.size(); ++i) {
        objects.push_back(blob(design.blobs[i], i));
        winConditions.push_back("@blob-" + std::to_string(i + 1) + ":Blob");
    }
    // Added after everything else, and it must remain so: playableScene() and install() both find
    // the manager by its place at the end. Its LevelManager component must likewise stay first in
    // its own list.
    objects.push_back({{"name", "LevelManager"},
                       {"components", json::array({{{"type", "LevelManager"},
                                                    {"RealtimeTasksParent", "@LevelShell/Interface/Hud/Missions"},
                                                    {"savesProgress", false},
                                                    {"par", design.par},
                                                    {"levelName", design.name},
                                                    {"levels", json::array({{{"levelIndex", 0},
                                                                             {"levelDimensions", boardSizeName(design.size)},
                                                                             {"winConditions", winConditions}}})}}})}});
    return {{"objects", objects}};
}

// On false, `error` says why, and `written` may already hold a scene without its hint, so callers
// must use it only on true.
bool LevelSceneWriter::playableScene(const LevelDesign& design, nlohmann::ordered_json& written, std::string& error) {
    if (const std::string problem = design.problem(); !problem.empty()) {
        error = problem;
        return false;
    }
    written = scene(design);
    // A proven level's hint, from its winning moves; the level manager reads it when it is made,
    // so it goes before the manager.
    if (!design.solution.empty()) {
        json hints;
        // The replay builds a world of its own, which comes back through install() to this method.
        // It does so with a copy whose solution is cleared, so the inner call skips this block and
        // the recursion ends after one level.
        if (!LevelProver::hintOf(design, hints, error)) return false;
        json& objects = written["objects"];
        objects.insert(objects.end() - 1, std::move(hints));
    }
    return true;
}

// Needs a world whose scene source is a ContentSceneSource; the cast gives null for another kind
// or for none, and the call then fails with an error. It only registers the scene, so the caller
// still has to load kSceneName.
bool LevelSceneWriter::install(engine::World& world, const LevelDesign& design, std::string& error, const std::string& menuScene) {
    auto* source = dynamic_cast<engine::ContentSceneSource*>(world.sceneSource());
    if (!source) {
        error = "this world reads no content to add a level to";
        return false;
    }
    json written;
    if (!playableScene(design, written, error)) return false;
    // Reaches the LevelManager by position: the last object, then its first component. A hint does
    // not disturb this, as it was inserted before the manager.
    written["objects"].back()["components"][0]["menuScene"] = menuScene;
    // The conversion to plain json sorts the keys within each object, but arrays keep their order,
    // so the manager still comes after the hint.
    return source->library().addMemoryScene(kSceneName, nlohmann::json(written), error);
}

}  // namespace game
