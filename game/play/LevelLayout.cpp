#include "game/play/LevelLayout.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/ContentReport.h"
#include "engine/object/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/beams/AObstacle.h"
#include "game/beams/LaserKnee.h"
#include "game/manipulation/FreeMoveController.h"
#include "game/manipulation/PositionController.h"
#include "game/manipulation/RotationController.h"
#include "game/manipulation/RotationLimitsVizualizer.h"
#include "game/play/Blob.h"
#include "game/play/LevelManager.h"
#include "game/play/LevelRules.h"
#include "game/presentation/camera/CameraController.h"

namespace game {
namespace levellayout {
namespace {

// A piece's body: the square a cell's picture fills, a little inside the cell so that pieces
// in neighbouring cells do not touch.
constexpr float kBodyHalf = 0.4f;
constexpr float kRailHalfWidth = 0.05f;
constexpr float kRailEndHalf = 0.225f;
constexpr float kFrameHalfWidth = 0.06f;
// Overlaps thinner than this are rounding, not a piece drawn over another.
constexpr float kSlack = 0.02f;

struct Box {
    float x0, y0, x1, y1;
    engine::Vec2 centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

Box around(engine::Vec2 at, float half) { return {at.x - half, at.y - half, at.x + half, at.y + half}; }

bool overlap(const Box& a, const Box& b) {
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > kSlack && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > kSlack;
}

// A footprint is boxes, or the arc of a dial: the line of a circle of `radius` from `from`
// through `sweep` degrees anticlockwise (a full ring at 360).
struct Shape {
    Box box{};
    bool arc = false;
    engine::Vec2 centre{};
    float radius = 0.0f, from = 0.0f, sweep = 360.0f;

    template <class Visit>
    void arcPoints(Visit visit) const {
        for (float t = 0.0f; t <= sweep + 1e-3f; t += 3.0f) {
            const float a = (from + t) * 3.14159265f / 180.0f;
            visit(engine::Vec2{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
        }
    }
    bool covers(const Box& b) const {
        if (!arc) return overlap(box, b);
        bool hit = false;
        arcPoints([&](engine::Vec2 p) {
            hit |= p.x > b.x0 + kSlack && p.x < b.x1 - kSlack && p.y > b.y0 + kSlack && p.y < b.y1 - kSlack;
        });
        return hit;
    }
    // How far it reaches past the panel, and where.
    float outside(const Box& panel, engine::Vec2& at) const {
        float most = 0.0f;
        auto measure = [&](const Box& b, engine::Vec2 p) {
            const float out = std::max({panel.x0 - b.x0, panel.y0 - b.y0, b.x1 - panel.x1, b.y1 - panel.y1});
            if (out > most) {
                most = out;
                at = p;
            }
        };
        if (arc) arcPoints([&](engine::Vec2 p) { measure({p.x, p.y, p.x, p.y}, p); });
        else measure(box, box.centre());
        return most;
    }
};

struct Piece {
    engine::GameObject* object = nullptr;
    std::vector<Box> cells;
};

struct Footprint {
    std::string what;  // "the four-way dial", "the rail", ...
    const Piece* owner = nullptr;
    std::vector<Shape> shapes;
};

std::string number(float f) {
    std::ostringstream out;
    out << (std::fabs(f) < 1e-4f ? 0.0f : f);
    return out.str();
}

std::string where(engine::Vec2 at) { return "(" + number(at.x) + ", " + number(at.y) + ")"; }

engine::Vec2 flat(engine::Vec3 v) { return {v.x, v.y}; }

// The piece an element belongs to: its outermost ancestor that is an element too (a black hole
// for its bending cells, a platform for its cells).
engine::GameObject& pieceObject(engine::GameObject& object) {
    engine::GameObject* piece = &object;
    for (engine::GameObject* up = object.parent(); up; up = up->parent())
        if (up->GetComponent<AObstacle>()) piece = up;
    return *piece;
}

// Half the picture a visualisation template draws, in board units (its largest sprite).
float drawnHalf(const engine::GameObject* prefab, float fallback) {
    if (!prefab) return fallback;
    const engine::SpriteRenderer* sprite = prefab->GetComponentInChildren<engine::SpriteRenderer>(true);
    if (!sprite) return fallback;
    const engine::Vec3 scale = sprite->gameObject().transform().localScale;
    return std::max(sprite->size.x * std::fabs(scale.x), sprite->size.y * std::fabs(scale.y)) / 2;
}

// The sweep the dial's picture shows: the picture kept for the controller's own sweep, or the
// template's own picture when none is kept for it (a four-way mirror's 135 degrees show as the
// half arc).
int32_t drawnSweep(const RotationController& turn) {
    const engine::GameObject* prefab = turn.RotationLimitsVizualizer.get();
    const RotationLimitsVizualizer* arc = prefab ? prefab->GetComponentInChildren<RotationLimitsVizualizer>(true) : nullptr;
    if (!arc) return 360;
    const int32_t sweep = turn.sweep();
    for (const RotationSprite& entry : arc->rotSprites)
        if (entry.rotation == sweep) return sweep;
    if (const engine::SpriteRenderer* image = arc->limitsVizImage.get())
        for (const RotationSprite& entry : arc->rotSprites)
            if (entry.sprite == image->sprite) return entry.rotation;
    return 360;
}

Piece* pieceOf(std::vector<Piece>& pieces, const engine::GameObject* object) {
    for (Piece& p : pieces)
        if (p.object == object) return &p;
    return nullptr;
}

Piece* pieceOfElement(std::vector<Piece>& pieces, const AObstacle* element) {
    if (!element) return nullptr;
    return pieceOf(pieces, &pieceObject(const_cast<AObstacle*>(element)->gameObject()));
}

engine::Vec2 rotated(engine::Vec2 v, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    return {std::round((v.x * c - v.y * s) * 2) / 2, std::round((v.x * s + v.y * c) * 2) / 2};
}

// The panel the level is drawn on, from its "board" sprite or its size preset.
bool panelOf(engine::World& world, const LevelManager& manager, Box& panel) {
    if (const engine::GameObject* board = world.find("board"))
        if (const auto* sprite = board->GetComponent<engine::SpriteRenderer>()) {
            const engine::Vec3 scale = board->transform().localScale;
            const engine::Vec2 at = flat(board->transform().position());
            const float w = sprite->size.x * std::fabs(scale.x) / 2, h = sprite->size.y * std::fabs(scale.y) / 2;
            panel = {at.x - w, at.y - h, at.x + w, at.y + h};
            return true;
        }
    const CameraController* camera = world.findObjectOfType<CameraController>(true);
    if (!camera || manager.levels.empty()) return false;
    for (const CameraPreset& preset : camera->CameraPresets)
        if (preset.PresetName == manager.levels.front().levelDimensions && preset.BoardSize.x > 0) {
            panel = {-preset.BoardSize.x / 2, -preset.BoardSize.y / 2, preset.BoardSize.x / 2, preset.BoardSize.y / 2};
            return true;
        }
    return false;
}

}  // namespace
}  // namespace levellayout

void LevelLayout::check(engine::World& world, engine::ContentReport& report) {
    using namespace levellayout;
    const LevelManager* manager = world.findObjectOfType<LevelManager>(true);
    if (!manager) return;

    // The pieces: every element of this scene (beam segments' knees and the board's own walls
    // are drawn by the beams, not placed), and the blobs.
    std::vector<Piece> pieces;
    auto addCell = [&](engine::GameObject& object, engine::Vec2 at) {
        engine::GameObject& owner = pieceObject(object);
        Piece* piece = pieceOf(pieces, &owner);
        if (!piece) {
            pieces.push_back({&owner, {}});
            piece = &pieces.back();
        }
        piece->cells.push_back(around(at, kBodyHalf));
    };
    for (AObstacle* element : world.findObjectsOfType<AObstacle>()) {
        engine::GameObject& object = element->gameObject();
        if (!LevelRules::inThisScene(world, object) || dynamic_cast<LaserKnee*>(element)) continue;
        addCell(object, flat(object.transform().position()));
    }
    for (Blob* blob : world.findObjectsOfType<Blob>()) {
        engine::GameObject& object = blob->gameObject();
        if (LevelRules::inThisScene(world, object)) addCell(object, flat(object.transform().position()));
    }

    std::vector<Footprint> drawn;
    for (const Piece& piece : pieces) {
        Footprint body{"the piece", &piece, {}};
        for (const Box& cell : piece.cells) body.shapes.push_back({cell});
        drawn.push_back(std::move(body));
    }
    for (RotationController* turn : world.findObjectsOfType<RotationController>()) {
        if (!LevelRules::inThisScene(world, turn->gameObject())) continue;
        Piece* owner = pieceOfElement(pieces, turn->controlledObject.get());
        if (!owner || turn->possibleRotations.size() < 2) continue;
        if (turn->Visualize && turn->RotationLimitsVizualizer) {
            const engine::GameObject* place = turn->RotationLimitsVizualizerPlace.get();
            Shape dial;
            dial.arc = true;
            dial.centre = flat((place ? *place : turn->controlledObject->gameObject()).transform().position());
            dial.radius = drawnHalf(turn->RotationLimitsVizualizer.get(), 0.75f);
            dial.sweep = static_cast<float>(drawnSweep(*turn));
            // The arc starts at the first facing; a flipped picture is mirrored across its upright.
            const engine::Vec2 first = turn->possibleRotations.front().directionalVector;
            const float start = std::atan2(first.y, first.x) * 180.0f / 3.14159265f;
            dial.from = turn->arcFlipped() ? start + 180.0f - dial.sweep : start;
            drawn.push_back({turn->possibleRotations.size() == 4 ? "the four-way dial" : "the turning arc", owner, {dial}});
        }
        // A turning element with cells of its own sweeps them round its centre.
        if (owner->cells.size() > 1) {
            const engine::Vec2 centre = flat(turn->controlledObject->gameObject().transform().position());
            const size_t current = static_cast<size_t>(std::clamp<int32_t>(turn->currentRotation, 0,
                                                                           static_cast<int32_t>(turn->possibleRotations.size()) - 1));
            Footprint set{"the turning set", owner, {}};
            for (const AssociatedVector& facing : turn->possibleRotations) {
                const float by = facing.rotation.z - turn->possibleRotations[current].rotation.z;
                for (const Box& cell : owner->cells) {
                    const engine::Vec2 offset = cell.centre() - centre;
                    set.shapes.push_back({around(centre + rotated(offset, by), kBodyHalf)});
                }
            }
            drawn.push_back(std::move(set));
        }
    }
    for (PositionController* rail : world.findObjectsOfType<PositionController>()) {
        if (!LevelRules::inThisScene(world, rail->gameObject()) || !rail->visualize || rail->possiblePositions.empty()) continue;
        Piece* owner = pieceOfElement(pieces, rail->controlledObject.get());
        if (!owner) continue;
        const engine::Vec2 a = rail->possiblePositions.front(), b = rail->possiblePositions.back();
        Footprint track{"the rail", owner, {}};
        track.shapes.push_back({{std::min(a.x, b.x) - kRailHalfWidth, std::min(a.y, b.y) - kRailHalfWidth,
                                 std::max(a.x, b.x) + kRailHalfWidth, std::max(a.y, b.y) + kRailHalfWidth}});
        const float end = rail->Constraints ? drawnHalf(rail->Constraints.get(), kRailEndHalf) : kRailEndHalf;
        track.shapes.push_back({around(a, end)});
        track.shapes.push_back({around(b, end)});
        drawn.push_back(std::move(track));
    }
    for (FreeMoveController* free : world.findObjectsOfType<FreeMoveController>()) {
        if (!LevelRules::inThisScene(world, free->gameObject()) || !free->visualize || free->corners.empty()) continue;
        Piece* owner = pieceOfElement(pieces, free->controlledObject.get());
        if (!owner) continue;
        Box frame{free->corners[0].x, free->corners[0].y, free->corners[0].x, free->corners[0].y};
        for (engine::Vec2 c : free->corners)
            frame = {std::min(frame.x0, c.x), std::min(frame.y0, c.y), std::max(frame.x1, c.x), std::max(frame.y1, c.y)};
        // The frame is drawn along the outer edges of its cells; a piece on one of its cells is
        // an obstacle of the free move, not drawn over (the cell's dot is hidden under it).
        const float rim = free->deltaMove / 2, bar = kFrameHalfWidth;
        const Box outer{frame.x0 - rim, frame.y0 - rim, frame.x1 + rim, frame.y1 + rim};
        drawn.push_back({"the free-move frame", owner,
                         {{{outer.x0 - bar, outer.y0 - bar, outer.x1 + bar, outer.y0 + bar}},
                          {{outer.x0 - bar, outer.y1 - bar, outer.x1 + bar, outer.y1 + bar}},
                          {{outer.x0 - bar, outer.y0 - bar, outer.x0 + bar, outer.y1 + bar}},
                          {{outer.x1 - bar, outer.y0 - bar, outer.x1 + bar, outer.y1 + bar}}}});
    }

    // What covers another piece, each pair once per footprint.
    for (const Footprint& f : drawn)
        for (const Piece& other : pieces) {
            if (&other == f.owner) continue;
            // Two bodies are one overlap, reported from the piece written first.
            if (f.what == "the piece" && &other < f.owner) continue;
            for (const Box& cell : other.cells) {
                auto covering = std::find_if(f.shapes.begin(), f.shapes.end(), [&](const Shape& s) { return s.covers(cell); });
                if (covering == f.shapes.end()) continue;
                const std::string message = f.what == "the piece"
                    ? "\"" + f.owner->object->path() + "\" and \"" + other.object->path() + "\" are drawn over each other at " +
                          where(cell.centre())
                    : f.what + " of \"" + f.owner->object->path() + "\" is drawn over \"" + other.object->path() + "\" at " +
                          where(cell.centre());
                report.add("", f.owner->object->path(), kField, message);
                break;
            }
        }

    Box panel{};
    if (!panelOf(world, *manager, panel)) return;
    for (const Footprint& f : drawn)
        for (const Shape& s : f.shapes) {
            engine::Vec2 at{};
            const float out = s.outside(panel, at);
            if (out <= kSlack) continue;
            report.add("", f.owner->object->path(), kField,
                       f.what + " of \"" + f.owner->object->path() + "\" reaches " + number(out) + " past the board panel at " +
                           where(at));
            break;
        }
}

}  // namespace game
