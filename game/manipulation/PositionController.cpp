/*
 * Steps an element between the cells of possiblePositions, with currentPosition and
 * ScrollDirection as the state that decides the next step. A move picks a target index, asks its
 * connected controllers and the obstacle check, and then either accepts or refuses. Accepting
 * writes the element's Position at once, lets the picture catch up by tween, steps the connected
 * controllers, fires OnMove and recalculates the board. Refusing leaves Position alone and only
 * plays a wiggle on the picture. MoveTo and RestoreBoardState skip the occupancy check and place
 * the element directly.
 */
#include "game/manipulation/PositionController.h"

#include <string>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/LineStretcher.h"
#include "game/beams/LasersMath.h"
#include "game/colour/AColorableObject.h"
#include "game/manipulation/ControllerPieces.h"
#include "game/presentation/HapticFeedback.h"

namespace game {

HL_REGISTER_OBJECT(PositionController, engine::Component) {
    type.stateField<&PositionController::currentPosition>("currentPosition");
    type.field<&PositionController::possiblePositions>("possiblePositions");
    type.field<&PositionController::controlledObject>("controlledObject");
    type.field<&PositionController::ObjectsToUpdate>("ObjectsToUpdate");
    type.field<&PositionController::visualize>("visualize");
    type.field<&PositionController::MoveIcon>("MoveIcon");
    type.field<&PositionController::JointPoint>("JointPoint");
    type.field<&PositionController::LinkingLine>("LinkingLine");
    type.field<&PositionController::Constraints>("Constraints");
    type.field<&PositionController::MoveIconPlace>("MoveIconPlace");
    type.stateField<&PositionController::ScrollDirection>("ScrollDirection");
    type.field<&PositionController::OnMove>("OnMove");
    type.field<&PositionController::ConnectedObjects>("ConnectedObjects");
    type.field<&PositionController::Exceptions>("Exceptions");
    type.field<&PositionController::isEmpty>("isEmpty");
    // Move is overloaded, so each cast selects one overload, and the two need different reflected
    // names.
    type.method<static_cast<void (PositionController::*)()>(&PositionController::Move)>("Move");
    type.method<static_cast<void (PositionController::*)(int32_t)>(&PositionController::Move)>("MoveToIndex");
    type.implements("IPositionMover");
    type.implements("IBoardPiece");
}

void PositionController::onCreate() {
    // Rebuilt from the references on each creation, so entries already in the list do not survive.
    // Connected elements and dependants are excepted because they move along and must not block
    // the step.
    Exceptions.clear();
    for (const engine::Ref<PositionController>& connected : ConnectedObjects)
        if (connected && connected->controlledObject) Exceptions.push_back(connected->controlledObject);
    for (const engine::Ref<AObstacle>& dependant : ObjectsToUpdate)
        if (dependant) Exceptions.push_back(dependant);

    // The starting index comes from where the picture stands, rounded to the grid. If no rail cell
    // matches, currentPosition keeps its value; if a cell is listed twice, the later index wins.
    const engine::Vec2 here = LasersMath::RoundPosition(ControllerPieces::drawnPosition(controlledObject.get()));
    for (size_t k = 0; k < possiblePositions.size(); ++k)
        if (LasersMath::isZero(possiblePositions[k] - here)) currentPosition = static_cast<int32_t>(k);

    if (visualize) visualizeRail();
}

// Flips ScrollDirection as a side effect, even when the caller only asks or the step is then
// refused. With three positions, index 2 and direction 1, t = 3 is off the rail, so the direction
// becomes -1 and t = 1. Asking again from index 2 gives 1 again, which is why isMovable and a
// following MoveNoRec agree on the target.
int32_t PositionController::stepIndex() {
    const int32_t n = static_cast<int32_t>(possiblePositions.size());
    const int32_t p = currentPosition;
    int32_t t = p + ScrollDirection;
    if (t < 0 || t >= n) {
        ScrollDirection = -ScrollDirection;
        t = p + ScrollDirection;
    }
    // A one-position rail (or an index authored off the rail) has no step that stays on it.
    if (t < 0 || t >= n) return -1;
    return t;
}

bool PositionController::occupied(engine::Vec2 position) const {
    std::vector<AObstacle*> exceptions;
    exceptions.reserve(Exceptions.size());
    // References that no longer resolve are dropped, as the obstacle check takes plain pointers.
    for (const engine::Ref<AObstacle>& exception : Exceptions)
        if (AObstacle* element = exception.get()) exceptions.push_back(element);
    return ControllerPieces::isOccupied(controlledObject.get(), position, ObjectsToUpdate, exceptions.data(),
                                        exceptions.size());
}

void PositionController::Move() {
    if (possiblePositions.empty() || !controlledObject) return;
    const int32_t before = currentPosition;
    const int32_t t = stepIndex();
    if (t < 0) return;
    ControllerPieces::playSound("Click");
    currentPosition = t;
    bool chainBlocked = false;
    // The loop does not stop at the first blocked controller: isMovable also plays the refusal, so
    // each blocked one shows its own wiggle. They are all asked before anything is placed, which
    // keeps the chain from moving in part.
    for (const engine::Ref<PositionController>& connected : ConnectedObjects)
        if (connected && !connected->isMovable()) chainBlocked = true;
    if (chainBlocked || occupied(possiblePositions[static_cast<size_t>(t)])) {
        refuse(t, before);
        return;
    }
    accept(t);
}

// Jumps straight to an index without touching ScrollDirection. The connected controllers still
// take one ordinary step each, however far this one jumps. An index off the rail is ignored
// without sound or wiggle.
void PositionController::Move(int32_t index) {
    if (possiblePositions.empty() || !controlledObject) return;
    if (index < 0 || index >= static_cast<int32_t>(possiblePositions.size())) return;
    const int32_t before = currentPosition;
    currentPosition = index;
    bool chainBlocked = false;
    for (const engine::Ref<PositionController>& connected : ConnectedObjects)
        if (connected && !connected->isMovable()) chainBlocked = true;
    if (chainBlocked || occupied(possiblePositions[static_cast<size_t>(index)])) {
        refuse(index, before);
        return;
    }
    accept(index);
}

// Starts the picture toward the refused cell and leaves the way back to wiggle, which needs this
// tween's id to cancel it. `returnTo` is the index held before the attempt; without a picture,
// restoring it is all that happens.
void PositionController::refuse(int32_t target, int32_t returnTo) {
    engine::GameObject* drawn = ControllerPieces::picture(controlledObject.get());
    if (drawn) {
        const engine::Vec2 cell = possiblePositions[static_cast<size_t>(target)];
        const int id = world().service<engine::TweenManager>()
                           .move(*drawn, {cell.x, cell.y, drawn->transform().position().z}, kRefusedSeconds)
                           .id();
        StartRoutine(wiggle(id, returnTo));
    }
    currentPosition = returnTo;
}

void PositionController::accept(int32_t target) {
    place(possiblePositions[static_cast<size_t>(target)]);
    // Only direct connections step: MoveNoRec does not go on to their own ConnectedObjects, so
    // controllers that list each other do not recurse.
    for (const engine::Ref<PositionController>& connected : ConnectedObjects)
        if (connected) connected->MoveNoRec();
    OnMove.invoke();
    ControllerPieces::recalculateAll();
}

void PositionController::place(engine::Vec2 position) {
    AObstacle* element = controlledObject.get();
    if (!element) return;
    // The board cell changes now, ahead of the picture, so the recalculation that follows already
    // sees the element at its destination.
    element->Position = position;
    engine::GameObject* drawn = ControllerPieces::picture(element);
    if (drawn)
        world().service<engine::TweenManager>().move(*drawn, {position.x, position.y, drawn->transform().position().z},
                                                     kStepSeconds);
    // Called after the tween is created, while the picture still stands on its old cell;
    // dependants riding on it register where it will land.
    ControllerPieces::reinitializeAtLanding(drawn, position, ObjectsToUpdate);
}

// Asks whether the next step is free and leaves currentPosition as it was, though ScrollDirection
// may have turned. A blocked answer also plays the wiggle. An empty rail answers false and so
// holds up the whole chain.
bool PositionController::isMovable() {
    if (possiblePositions.empty()) return false;
    const int32_t before = currentPosition;
    const int32_t t = stepIndex();
    // A rail with nowhere to step does not block its leader; MoveNoRec then leaves it in place.
    if (t < 0) return true;
    const bool blocked = occupied(possiblePositions[static_cast<size_t>(t)]);
    if (blocked) refuse(t, before);
    currentPosition = before;
    return !blocked;
}

// The follower's half of a chained step. It does not check occupancy, so the leader must have had
// a true isMovable from each connected controller first.
void PositionController::MoveNoRec() {
    if (possiblePositions.empty()) return;
    const int32_t t = stepIndex();
    if (t < 0) return;
    currentPosition = t;
    place(possiblePositions[static_cast<size_t>(t)]);
    OnMove.invoke();
    ControllerPieces::recalculateAll();
}

void PositionController::MoveTo(engine::Vec2 position) {
    // Elements that follow one another round a loop (a rail's dependants tracking back to the
    // rail) would place each other for ever; a controller being placed is not placed again.
    if (following_) return;
    // The flag is cleared by a destructor, so it is reset on every way out, including an exception
    // from a listener of OnMove.
    following_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{following_};
    // A position off the rail is still placed, but the index stays at the last match, and the next
    // step is counted from there.
    for (size_t k = 0; k < possiblePositions.size(); ++k)
        if (LasersMath::areEqual(possiblePositions[k], position)) currentPosition = static_cast<int32_t>(k);
    place(position);
    OnMove.invoke();
    ControllerPieces::recalculateAll();
}

// Puts element and picture back on the cell of currentPosition at once, with no tween, OnMove or
// recalculation. An index off the rail changes nothing.
void PositionController::RestoreBoardState() {
    if (currentPosition < 0 || currentPosition >= static_cast<int32_t>(possiblePositions.size())) return;
    AObstacle* element = controlledObject.get();
    if (!element) return;
    const engine::Vec2 cell = possiblePositions[static_cast<size_t>(currentPosition)];
    element->Position = cell;
    if (engine::GameObject* drawn = ControllerPieces::picture(element))
        drawn->transform().setPosition({cell.x, cell.y, drawn->transform().position().z});
    // Comes after the picture has been set, because dependants that ride on it read their
    // placement from it.
    for (const engine::Ref<AObstacle>& dependant : ObjectsToUpdate)
        if (AObstacle* other = dependant.get()) other->ReInitializeTransform();
}

// Also rewrites currentPosition from the picture. When no cell matches, the index falls back to 0
// and the first cell is returned, not the drawn position.
engine::Vec2 PositionController::getCurrentPosition() {
    const engine::Vec2 drawn = ControllerPieces::drawnPosition(controlledObject.get());
    currentPosition = 0;
    for (size_t k = 0; k < possiblePositions.size(); ++k)
        if (LasersMath::isZero(possiblePositions[k] - drawn)) currentPosition = static_cast<int32_t>(k);
    return possiblePositions.empty() ? drawn : possiblePositions[static_cast<size_t>(currentPosition)];
}

engine::Routine PositionController::wiggle(int tweenID, int32_t curPos) {
    ControllerPieces::playSound("Error");
    HapticFeedback::error(world());
    auto& tweens = world().service<engine::TweenManager>();
    if (engine::GameObject* drawn = ControllerPieces::picture(controlledObject.get())) {
        if (curPos >= 0 && static_cast<size_t>(curPos) < possiblePositions.size()) {
            const engine::Vec2 back = possiblePositions[static_cast<size_t>(curPos)];
            // The way back waits 0.05 s and then takes 0.02 s, while the outward tween is set for
            // 0.5 s, so the picture covers only a small part of the way to the refused cell.
            tweens.move(*drawn, {back.x, back.y, drawn->transform().position().z}, kSnapBackSeconds)
                .setEase(engine::Ease::InOutBack)
                .setDelay(kSnapBackDelay);
        }
    }
    // Two frames are left for the outward motion to show; after them it is cancelled by id, which
    // leaves the snap-back tween running.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (tweens.isTweening(tweenID)) tweens.cancel(tweenID);
}

void PositionController::onRoutinesDropped() {
    AObstacle* element = controlledObject.get();
    engine::GameObject* drawn = ControllerPieces::picture(element);
    if (!element || !drawn) return;
    // Tweens are cancelled before the position is set, or a running one would overwrite it.
    // Position is the right target because a refusal never writes it.
    world().service<engine::TweenManager>().cancel(*drawn);
    drawn->transform().setPosition({element->Position.x, element->Position.y, drawn->transform().position().z});
}

// Creates the authored pieces once, from onCreate; each prefab is optional. The joint, line and
// end markers share one batching key, while the icon gets only the colour.
void PositionController::visualizeRail() {
    AObstacle* element = controlledObject.get();
    engine::GameObject* drawn = ControllerPieces::picture(element);
    if (!element || !drawn) return;
    ControllerPieces::spawn(gameObject());
    engine::World& w = world();
    const engine::Vec3 at = drawn->transform().position();
    const engine::Vec3 angles = drawn->transform().eulerAngles();
    const std::string key = ControllerPieces::batchingKey("PositionController", *this);

    if (MoveIcon) {
        engine::GameObject& icon = w.Instantiate(*MoveIcon, MoveIconPlace.get());
        icon.transform().localEulerAngles = {};
        ControllerPieces::associate(element, icon);
    }
    if (JointPoint) {
        engine::GameObject& joint = w.Instantiate(*JointPoint, at, angles, drawn);
        ControllerPieces::associate(element, joint);
        ControllerPieces::setBatchingKey(joint, key);
        engine::Ref<AColorableObject> jointColour = joint.GetComponentInChildren<AColorableObject>(true);
        // The listener holds a reference rather than a pointer, so a joint that is gone by the
        // time of a move is skipped.
        OnMove.addListener([jointColour]() {
            if (AColorableObject* colour = jointColour.get()) colour->InvokeColorTransition("HighLight");
        });
    }
    if (possiblePositions.empty()) return;
    const engine::Vec2 first = possiblePositions.front();
    const engine::Vec2 last = possiblePositions.back();
    if (LinkingLine) {
        engine::GameObject& line = w.Instantiate(*LinkingLine, at, angles);
        // One straight line from the first to the last position: a rail (0, 0), (2, 0), (2, 2) is
        // drawn as the diagonal, without its corner.
        if (auto* stretcher = line.GetComponentInChildren<engine::LineStretcher>(true))
            stretcher->setPoints({first.x, first.y, 0.0f}, {last.x, last.y, 0.0f}, 0.01f);
        ControllerPieces::associate(element, line);
        ControllerPieces::setBatchingKey(line, key);
    }
    if (Constraints) {
        for (engine::Vec2 end : {first, last}) {
            engine::GameObject& marker = w.Instantiate(*Constraints, {end.x, end.y, 0.0f}, angles);
            ControllerPieces::associate(element, marker);
            ControllerPieces::setBatchingKey(marker, key);
        }
    }
}

}  // namespace game
