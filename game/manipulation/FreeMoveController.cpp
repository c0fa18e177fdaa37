/*
 * Handles the drop of a freely movable element: the position is rounded, checked against the
 * authored rectangle, and then either committed, redirected to a free spot nearby or sent back.
 * The last settled cell, `previousPosition`, ties the methods together, since restoring, returning
 * and the drag handle all work from it. A commit changes the board and has the beams recalculated,
 * while drawAt moves only the picture and the handle. On creation the exceptions, the starting
 * cell, the optional frame and the drag handle are set up in that order.
 */
#include "game/manipulation/FreeMoveController.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/beams/LasersMath.h"
#include "game/manipulation/ControllerPieces.h"
#include "game/manipulation/PositionDrag.h"
#include "game/manipulation/RotationController.h"

namespace game {

HL_REGISTER_OBJECT(FreeMoveController, engine::Component) {
    // Registered as state, unlike the fields below, because RestoreBoardState rebuilds the
    // element, its picture, its dependants and the handle from this one value.
    type.stateField<&FreeMoveController::previousPosition>("previousPosition");
    type.field<&FreeMoveController::corners>("corners");
    type.field<&FreeMoveController::deltaMove>("deltaMove");
    type.field<&FreeMoveController::controlledObject>("controlledObject");
    type.field<&FreeMoveController::ObjectsToUpdate>("ObjectsToUpdate");
    type.field<&FreeMoveController::visualize>("visualize");
    type.field<&FreeMoveController::MoveIcon>("MoveIcon");
    type.field<&FreeMoveController::CornerPoint>("CornerPoint");
    type.field<&FreeMoveController::DeltaPoint>("DeltaPoint");
    type.field<&FreeMoveController::EdgePoint>("EdgePoint");
    type.field<&FreeMoveController::MoveIconPlace>("MoveIconPlace");
    type.field<&FreeMoveController::OnMove>("OnMove");
    type.field<&FreeMoveController::Exceptions>("Exceptions");
    type.field<&FreeMoveController::isEmpty>("isEmpty");
    type.field<&FreeMoveController::DragHandlePrefab>("DragHandlePrefab");
    type.field<&FreeMoveController::dragController>("dragController");
    type.implements("IBoardPiece");
}

// Three corners of an axis-aligned rectangle already fix both extents: (0,0), (0,4) and (3,4) give
// x from 0 to 3 and y from 0 to 4. A fourth corner is ignored here. With no corners all four
// results are zero, so only the origin is in bounds.
void FreeMoveController::minMax(float& minX, float& maxX, float& minY, float& maxY) const {
    minX = maxX = minY = maxY = 0.0f;
    const size_t count = std::min<size_t>(corners.size(), 3);
    for (size_t k = 0; k < count; ++k) {
        const engine::Vec2 c = corners[k];
        if (k == 0) {
            minX = maxX = c.x;
            minY = maxY = c.y;
            continue;
        }
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
}

void FreeMoveController::onCreate() {
    // The list is rebuilt from the dependants and the element itself, so entries authored in the
    // field do not survive creation.
    Exceptions.clear();
    for (const engine::Ref<AObstacle>& dependant : ObjectsToUpdate)
        if (dependant) Exceptions.push_back(dependant);
    // Without this the element would block its own cell and could not be dropped back where it
    // stands.
    if (controlledObject) Exceptions.push_back(controlledObject);
    // Has to be set before the handle is initialised below, which is given this cell as its
    // starting position.
    previousPosition = getCurrentPosition();
    if (visualize) visualizeFrame();
    if (DragHandlePrefab) {
        engine::GameObject& handleObject = world().Instantiate(*DragHandlePrefab);
        if (PositionDrag* drag = handleObject.GetComponentInChildren<PositionDrag>(true)) {
            dragController = drag;
            drag->Initialize(this, previousPosition, corners, deltaMove, ControllerPieces::picture(controlledObject.get()));
        } else {
            engine::Log::warning("FreeMoveController on \"" + gameObject().path() + "\": its drag handle has no PositionDrag");
        }
    }
}

engine::Vec2 FreeMoveController::getCurrentPosition() const {
    return LasersMath::RoundPosition(ControllerPieces::drawnPosition(controlledObject.get()));
}

bool FreeMoveController::isInBounds(engine::Vec2 p) const {
    float minX, maxX, minY, maxY;
    minMax(minX, maxX, minY, maxY);
    return minX <= p.x && p.x <= maxX && minY <= p.y && p.y <= maxY;
}

// Exceptions that no longer resolve are skipped, so the list passed on holds no null pointers. The
// dependants go along separately because those that follow the element must also find room at
// their shifted cells.
bool FreeMoveController::occupied(engine::Vec2 position) const {
    std::vector<AObstacle*> exceptions;
    exceptions.reserve(Exceptions.size());
    for (const engine::Ref<AObstacle>& exception : Exceptions)
        if (AObstacle* element = exception.get()) exceptions.push_back(element);
    return ControllerPieces::isOccupied(controlledObject.get(), position, ObjectsToUpdate, exceptions.data(),
                                        exceptions.size());
}

void FreeMoveController::Move(engine::Vec2 position) {
    const engine::Vec2 t = LasersMath::RoundPosition(position);
    // A drop outside the rectangle, or with no element to move, ends here: no touch is counted, no
    // sound plays and nothing moves. The test also gives commit the non-null element it relies on.
    if (!isInBounds(t) || !controlledObject) return;
    ControllerPieces::countTouch();
    ControllerPieces::playSound("Click");
    if (!occupied(t)) {
        commit(t, kMoveSeconds);
        return;
    }
    // The search returns the occupied target itself when it finds nothing, which is why the result
    // is tested for occupancy once more.
    const engine::Vec2 s = LasersMath::RoundPosition(lookForFreeSpotNear(t));
    if (occupied(s)) {
        // Nothing free within reach: the element goes back to the cell it holds on the board,
        // never onto another element.
        drawAt(previousPosition, kRelocateSeconds);
    } else if (LasersMath::areEqual(s, previousPosition)) {
        // The element is back on its own cell, so the board has not changed; OnMove is not invoked
        // and the beams are not recalculated.
        drawAt(s, kRelocateSeconds);
    } else {
        // Another free cell: a real move, so the board follows the picture.
        commit(s, kRelocateSeconds);
    }
}

// Puts everything on the settled cell at once, without a tween. The picture is placed before the
// dependants re-read their transforms, because parts that ride on it would otherwise register at
// the old place.
void FreeMoveController::RestoreBoardState() {
    AObstacle* element = controlledObject.get();
    if (!element) return;
    const engine::Vec2 cell = previousPosition;
    element->Position = cell;
    if (engine::GameObject* drawn = ControllerPieces::picture(element))
        drawn->transform().setPosition({cell.x, cell.y, drawn->transform().position().z});
    for (const engine::Ref<AObstacle>& dependant : ObjectsToUpdate)
        if (AObstacle* other = dependant.get()) other->ReInitializeTransform();
    if (PositionDrag* drag = dragController.get()) drag->SyncWithPosition(cell);
}

// Leaves the element's board position alone, so it suits only a return to the cell the element
// already holds.
void FreeMoveController::drawAt(engine::Vec2 cell, float seconds) {
    previousPosition = cell;
    if (engine::GameObject* drawn = ControllerPieces::picture(controlledObject.get()))
        world().service<engine::TweenManager>().move(*drawn, {cell.x, cell.y, drawn->transform().position().z}, seconds);
    if (PositionDrag* drag = dragController.get()) drag->SyncWithPosition(cell);
}

// Makes a move real. The caller must have checked that the element exists and that the cell is
// free, since neither is tested here.
void FreeMoveController::commit(engine::Vec2 cell, float seconds) {
    AObstacle* element = controlledObject.get();
    engine::GameObject* drawn = ControllerPieces::picture(element);
    if (drawn)
        world().service<engine::TweenManager>().move(*drawn, {cell.x, cell.y, drawn->transform().position().z}, seconds);
    // The board takes the new cell at once while the picture is still on its way, so the beams do
    // not wait for the tween.
    element->Position = cell;
    ControllerPieces::reinitializeAtLanding(drawn, cell, ObjectsToUpdate);
    OnMove.invoke();
    // Comes after the dependants have been re-read and the OnMove handlers have run, so that their
    // changes are in place when the beams are worked out.
    ControllerPieces::recalculateAll();
    // Set after OnMove, so a handler that reads this field still finds the cell the element came
    // from.
    previousPosition = cell;
    if (PositionDrag* drag = dragController.get()) drag->SyncWithPosition(cell);
}

// Returns a free cell, or `center` unchanged when there is none within reach. A drop exactly one
// cell from the old place goes back to that place if it is free, before any other cell is tried.
engine::Vec2 FreeMoveController::lookForFreeSpotNear(engine::Vec2 center) {
    if (LasersMath::areEqual((previousPosition - center).magnitude(), deltaMove)) {
        engine::Log::info("holy hell");
        if (!occupied(previousPosition)) {
            engine::Log::info("wha");
            return previousPosition;
        }
    }
    // Each ring tries eight directions at i cells' distance, not every cell on its border. Around
    // (2,2) with a cell size of 1 the first ring tries (1,1), (1,2), (1,3), (2,1) and so on, and
    // the second starts at (0,0). Where j and k are both 0 the candidate is the centre, which Move
    // has already found occupied. The first match wins, so a diagonal cell can come before a
    // closer straight one.
    for (int i = 1; i <= kSearchRings; ++i)
        for (int j = -1; j <= 1; ++j)
            for (int k = -1; k <= 1; ++k) {
                const engine::Vec2 candidate{center.x + deltaMove * static_cast<float>(j * i),
                                             center.y + deltaMove * static_cast<float>(k * i)};
                if (!occupied(candidate) && isInBounds(candidate)) return candidate;
            }
    return center;
}

void FreeMoveController::visualizeFrame() {
    AObstacle* element = controlledObject.get();
    ControllerPieces::spawn(gameObject());
    engine::World& w = world();
    const float d = deltaMove;
    // One key for all the corners, dots and edges of this frame, so they form a group apart from
    // the frames of other movers.
    const std::string key = ControllerPieces::batchingKey("FreeMove", *this);
    if (MoveIcon) {
        engine::GameObject& icon = w.Instantiate(*MoveIcon, MoveIconPlace.get());
        icon.transform().localEulerAngles = {};
        ControllerPieces::associate(element, icon);
    }
    auto dress = [&](engine::GameObject& piece) {
        ControllerPieces::associate(element, piece);
        ControllerPieces::setBatchingKey(piece, key);
    };
    // A piece without a rotation controller simply stays as it was created.
    auto orient = [](engine::GameObject& piece, int32_t rotation) {
        if (auto* turn = piece.GetComponentInChildren<RotationController>(true)) turn->Rotate(rotation);
    };
    float minX, maxX, minY, maxY;
    minMax(minX, maxX, minY, maxY);
    // A zero or negative cell size would never leave the dot and edge loops.
    if (d <= 0.0f) {
        engine::Log::warning("FreeMoveController on \"" + gameObject().path() + "\": deltaMove must be positive");
        return;
    }
    if (CornerPoint) {
        struct Corner {
            engine::Vec2 at, shift;
            int32_t rotation;
        };
        // Each kind pushes its marker half a cell outwards and gives it a turn, counted clockwise
        // from the upper left. With a cell size of 1 and an upper left corner at (0,2), the marker
        // stands at (-0.5,2.5) with turn 0.
        const Corner kinds[4] = {{{minX, maxY}, {-d / 2, d / 2}, 0},
                                 {{maxX, maxY}, {d / 2, d / 2}, 1},
                                 {{maxX, minY}, {d / 2, -d / 2}, 2},
                                 {{minX, minY}, {-d / 2, -d / 2}, 3}};
        for (const engine::Vec2 corner : corners) {
            engine::GameObject& marker = w.Instantiate(*CornerPoint, {corner.x, corner.y, 0.0f}, engine::Vec3{});
            for (const Corner& kind : kinds) {
                // The tolerance is on the squared distance, so corners within 0.00001 of an extent
                // match. A corner that matches no kind keeps its marker on the authored spot,
                // unturned.
                if ((corner - kind.at).sqrMagnitude() >= 1e-10f) continue;
                marker.transform().setPosition({corner.x + kind.shift.x, corner.y + kind.shift.y, 0.0f});
                orient(marker, kind.rotation);
                break;
            }
            dress(marker);
        }
    }
    // Cells are counted, not stepped through in floats: far out a float step of d no longer
    // moves, and a rectangle far larger than any board would never finish drawing.
    const float spanX = (maxX - minX) / d, spanY = (maxY - minY) / d;
    // Written as a negated test so that a NaN span is refused as well; converting NaN or a huge
    // float to int below would be undefined.
    if (!(spanX <= kMaxCellsPerSide && spanY <= kMaxCellsPerSide)) {
        engine::Log::warning("FreeMoveController on \"" + gameObject().path() + "\": its corners span more than " +
                             std::to_string(kMaxCellsPerSide) + " cells a side; the cells are not drawn");
        return;
    }
    // The small slack keeps a cell whose centre lies on the edge, as the authored bounds intend.
    const int cellsX = static_cast<int>(spanX + 0.5f + 1e-4f), cellsY = static_cast<int>(spanY + 0.5f + 1e-4f);
    // Edge markers count whole cells only, so a span of 3.5 gets 3 of them along that side.
    const int edgesX = static_cast<int>(spanX + 1e-4f), edgesY = static_cast<int>(spanY + 1e-4f);
    auto along = [d](float from, int k) { return from + d / 2 + d * static_cast<float>(k); };
    if (DeltaPoint)
        for (int i = 0; i < cellsX; ++i)
            for (int j = 0; j < cellsY; ++j)
                dress(w.Instantiate(*DeltaPoint, {along(minX, i), along(minY, j), 0.0f}, engine::Vec3{}));
    if (EdgePoint) {
        // The markers stand half a cell outside the rectangle, in line with the shifted corners.
        // Their turns are numbered by side, top 0, bottom 1, left 2 and right 3, which differs
        // from the clockwise order of the corners.
        auto edge = [&](engine::Vec2 at, int32_t rotation) {
            engine::GameObject& marker = w.Instantiate(*EdgePoint, {at.x, at.y, 0.0f}, engine::Vec3{});
            orient(marker, rotation);
            dress(marker);
        };
        for (int i = 0; i < edgesX; ++i) edge({along(minX, i), maxY + d / 2}, 0);
        for (int i = 0; i < edgesX; ++i) edge({along(minX, i), minY - d / 2}, 1);
        for (int j = 0; j < edgesY; ++j) edge({minX - d / 2, along(minY, j)}, 2);
        for (int j = 0; j < edgesY; ++j) edge({maxX + d / 2, along(minY, j)}, 3);
    }
}

}  // namespace game
