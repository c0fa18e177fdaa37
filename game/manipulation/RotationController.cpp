/*
 * Turns an element, or its own object when it controls none, through a list of orientations. A
 * press enters Rotate(), which picks the next index; Rotate(int32_t) applies that index to the
 * element's Rotation, the picture's tween and the followers, then raises OnRotated. An entry pairs
 * a direction for the board with angles for the picture, and currentRotation selects both.
 * visualizeLimits, run from onCreate, adds the pictures it spawns to the followers, so they turn
 * through the same call.
 */
#include "game/manipulation/RotationController.h"

#include <string>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/beams/LasersMath.h"
#include "game/colour/AColorableObject.h"
#include "game/manipulation/ControllerPieces.h"
#include "game/manipulation/RotationLimitsVizualizer.h"

namespace game {

HL_REGISTER_OBJECT(RotationController, engine::Component) {
    type.stateField<&RotationController::currentRotation>("currentRotation");
    type.field<&RotationController::possibleRotations>("possibleRotations");
    type.field<&RotationController::controlledObject>("controlledObject");
    type.field<&RotationController::additionalAffectedObjects>("additionalAffectedObjects");
    type.field<&RotationController::Visualize>("Visualize");
    type.field<&RotationController::RotationLimitsVizualizer>("RotationLimitsVizualizer");
    type.field<&RotationController::RotationLimitsVizualizerPlace>("RotationLimitsVizualizerPlace");
    type.field<&RotationController::VisualRepresentation>("VisualRepresentation");
    type.stateField<&RotationController::ScrollDirection>("ScrollDirection");
    type.field<&RotationController::OnRotated>("OnRotated");
    // Rotate has three overloads; the casts pick the two that are registered, under separate
    // names.
    type.method<static_cast<void (RotationController::*)()>(&RotationController::Rotate)>("Rotate");
    type.method<static_cast<void (RotationController::*)(int32_t)>(&RotationController::Rotate)>("RotateToIndex");
    type.implements("IRotationProvider");
    type.implements("IBoardPiece");
}

engine::GameObject* RotationController::picture() const {
    if (controlledObject) return ControllerPieces::picture(controlledObject.get());
    return &gameObject();
}

void RotationController::onCreate() {
    // Compares the raw angles within about 0.00001 degrees and tries no full-turn offset, so 270
    // does not match an entry of -90 here. Without a match the authored index stays.
    const engine::Vec3 angles = picture()->transform().localEulerAngles;
    for (size_t k = 0; k < possibleRotations.size(); ++k)
        if ((possibleRotations[k].rotation - angles).sqrMagnitude() < 1e-10f) currentRotation = static_cast<int32_t>(k);
    if (Visualize) visualizeLimits();
}

void RotationController::Rotate() {
    const int32_t n = static_cast<int32_t>(possibleRotations.size());
    // A single orientation has nowhere to turn to.
    if (n < 2) return;
    ControllerPieces::playSound("Click");
    const int32_t p = currentRotation;
    const int32_t d = ScrollDirection;
    int32_t next = p + d;
    if (next < 0 || next >= n) {
        // A partial list swings back and forth: with three entries, index 2 and direction 1, the
        // step to 3 turns the direction to -1 and gives 1. A list of kFullCircle entries or more
        // runs on from its last entry to index 0.
        if (n < kFullCircle) {
            ScrollDirection = -d;
            next = p - d;
        } else {
            next = 0;
        }
    }
    // Reversing does not help when currentRotation itself is off the list: index 7 of three
    // entries gives 8, then 6, and ends at 0 here.
    if (next < 0 || next >= n) next = 0;
    Rotate(next);
    // Runs after the followers have turned as well. Rotate(int32_t) does not recalculate by
    // itself.
    ControllerPieces::recalculateAll();
}

// Followers receive the index, not the angle, so their lists have to match the leader's entry for
// entry. A follower whose list is too short for the index ignores the turn.
void RotationController::Rotate(int32_t rotation) {
    if (rotation < 0 || rotation >= static_cast<int32_t>(possibleRotations.size())) return;
    // Followers that follow each other (authored as a ring) would turn one another for ever:
    // a controller already turning takes no second turn from inside its own.
    if (turning_) return;
    turning_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{turning_};
    currentRotation = rotation;
    const AssociatedVector& orientation = possibleRotations[static_cast<size_t>(rotation)];
    // The board direction changes at once, while the picture takes kTurnSeconds to get there.
    if (AObstacle* element = controlledObject.get()) element->Rotation = orientation.directionalVector;
    world().service<engine::TweenManager>().rotateLocal(*picture(), orientation.rotation, kTurnSeconds);
    for (size_t k = 0; k < additionalAffectedObjects.size(); ++k)
        if (RotationController* follower = additionalAffectedObjects[k].get()) follower->Rotate(rotation);
    // Raised while turning_ is still set, so a listener that tries to turn this same controller
    // has no effect.
    OnRotated.invoke();
}

// Applies currentRotation directly, with no tween, no OnRotated and no turn of the followers. An
// index off the list changes nothing.
void RotationController::RestoreBoardState() {
    if (currentRotation < 0 || currentRotation >= static_cast<int32_t>(possibleRotations.size())) return;
    const AssociatedVector& orientation = possibleRotations[static_cast<size_t>(currentRotation)];
    if (AObstacle* element = controlledObject.get()) element->Rotation = orientation.directionalVector;
    picture()->transform().localEulerAngles = orientation.rotation;
}

// A direction that is not in the list does nothing. If several entries share it, they are applied
// in order and the last one stays.
void RotationController::Rotate(engine::Vec2 direction) {
    for (size_t k = 0; k < possibleRotations.size(); ++k)
        if (LasersMath::areEqual(possibleRotations[k].directionalVector, direction)) Rotate(static_cast<int32_t>(k));
}

// Reads the index back from the picture and stores it, so a call can change currentRotation;
// angles that match no entry give index 0. With an empty list the element's own Rotation is
// returned, or a zero vector without an element.
engine::Vec2 RotationController::getCurrentRotation() {
    if (possibleRotations.empty()) return controlledObject ? controlledObject->Rotation : engine::Vec2{};
    const engine::Vec3 angles = picture()->transform().localEulerAngles;
    currentRotation = 0;
    for (size_t j = 0; j < possibleRotations.size(); ++j) {
        const engine::Vec3 wanted = possibleRotations[j].rotation;
        // The same orientation can be written a full turn apart: a picture at 270 matches an entry
        // of -90 through the subtraction of 360.
        if (LasersMath::areEqualRotation(angles, wanted) ||
            LasersMath::areEqualRotation(angles + engine::Vec3{0.0f, 0.0f, 360.0f}, wanted) ||
            LasersMath::areEqualRotation(angles - engine::Vec3{0.0f, 0.0f, 360.0f}, wanted))
            currentRotation = static_cast<int32_t>(j);
    }
    return possibleRotations[static_cast<size_t>(currentRotation)].directionalVector;
}

int32_t RotationController::sweep() const {
    // Adding up neighbours leaves out the closing step from the last entry to the first: eight
    // entries 45 degrees apart would give 315, not 360.
    if (static_cast<int32_t>(possibleRotations.size()) >= kFullCircle) return 360;
    float total = 0.0f;
    for (size_t k = 1; k < possibleRotations.size(); ++k)
        total += LasersMath::getDifferenceBetweenRotations(possibleRotations[k - 1].rotation.z, possibleRotations[k].rotation.z);
    return LasersMath::Round(total);
}

bool RotationController::arcFlipped() const {
    if (possibleRotations.size() < 2) return false;
    // The first two entries decide the direction, taken the short way round: from 350 to 10 the
    // difference is -340, which becomes 20 and answers true, while 10 to 350 becomes -20 and
    // answers false.
    float a = possibleRotations[1].rotation.z - possibleRotations[0].rotation.z;
    if (a > 180.0f) a -= 360.0f;
    else if (a < -180.0f) a += 360.0f;
    return a > 0.0f;
}

void RotationController::visualizeLimits() {
    AObstacle* element = controlledObject.get();
    ControllerPieces::spawn(gameObject());
    engine::World& w = world();
    // The arc needs two orientations to know its direction; a shorter list shows none.
    if (RotationLimitsVizualizer && possibleRotations.size() >= 2) {
        engine::GameObject& indicator = w.Instantiate(*RotationLimitsVizualizer, RotationLimitsVizualizerPlace.get());
        ControllerPieces::associate(element, indicator);
        // The namespace is spelled out because the member of the same name hides the type inside
        // this class.
        if (auto* arc = indicator.GetComponentInChildren<game::RotationLimitsVizualizer>(true)) {
            engine::Ref<RotationController> anchor = arc->RotController;
            const engine::Vec2 first = possibleRotations.front().directionalVector;
            // The arc's own controller is set to the first orientation now and again after every
            // OnRotated, so the arc keeps its starting direction while the element turns. The
            // listener holds a reference and copes with the controller being gone.
            if (RotationController* own = anchor.get()) own->Rotate(first);
            OnRotated.addListener([anchor, first]() {
                if (RotationController* own = anchor.get()) own->Rotate(first);
            });
            arc->SetFlip(arcFlipped());
            arc->SetRotationLimit(sweep());
        }
    }
    engine::GameObject* drawn = picture();
    const std::string key = ControllerPieces::batchingKey("RotationController", *this);
    for (const engine::Ref<engine::GameObject>& representation : VisualRepresentation) {
        if (!representation) continue;
        engine::GameObject& copy =
            w.Instantiate(*representation, drawn->transform().position(), drawn->transform().eulerAngles());
        // A copy with a RotationController becomes a follower and turns by index from the next
        // Rotate on. A copy without one stays in the scene as it was placed, with no colour link
        // or batching key.
        RotationController* follower = copy.GetComponentInChildren<RotationController>(true);
        if (!follower) continue;
        additionalAffectedObjects.emplace_back(follower);
        // A bare picture without an element of its own shows the colour through its own colourable.
        if (AObstacle* followerElement = follower->controlledObject.get()) {
            ControllerPieces::associate(element, followerElement->ColorController.get());
            ControllerPieces::setBatchingKey(followerElement->gameObject(), key);
        } else {
            ControllerPieces::associate(element, copy);
            ControllerPieces::setBatchingKey(copy, key);
        }
    }
}

}  // namespace game
