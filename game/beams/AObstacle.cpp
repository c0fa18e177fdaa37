/*
 * Keeps the state a beam element shares with the rest of the board: its rounded position and
 * facing, its beam lists, and its entry in the obstacle registry. Creation and respawn read the
 * transform before registering, so the registry receives an element whose position is already
 * current. Switching an element off or back on clears or keeps that state and then asks the
 * scheduler to rebuild the beams.
 */
#include "game/beams/AObstacle.h"

#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "game/beams/IRecalculatable.h"
#include "game/beams/IRotationProvider.h"
#include "game/beams/Laser.h"
#include "game/beams/LaserCaster.h"
#include "game/beams/LasersMath.h"
#include "game/beams/ModifiableObjectsContainer.h"
#include "game/beams/ObstacleContainer.h"
#include "game/beams/Prism.h"
#include "game/beams/SteamMachine.h"
#include "game/beams/SteamObstacle.h"
#include "game/colour/AColorableObject.h"

namespace game {

HL_REGISTER_OBJECT(AObstacle, engine::Component) {
    type.field<&AObstacle::priority>("priority");
    type.field<&AObstacle::Position>("Position");
    type.field<&AObstacle::Rotation>("Rotation");
    type.field<&AObstacle::myTransform>("myTransform");
    type.field<&AObstacle::ColorController>("ColorController");
    type.field<&AObstacle::incomingLasers_value>("incomingLasers_value");
    type.field<&AObstacle::outcomingLasers_value>("outcomingLasers_value");
    type.field<&AObstacle::isActive>("isActive");
    type.field<&AObstacle::disabled>("disabled");
    type.implements("IMonitorDisabling");
    type.implements("IRespawnable");
}

// Position comes from the object in `myTransform`, but the facing comes from this component's own
// object. Without a transform object both keep their old values; without a rotation provider only
// Rotation does.
void AObstacle::readTransform() {
    engine::GameObject* object = myTransform.get();
    if (!object) return;
    const engine::Vec3 p = object->transform().position();
    Position = {LasersMath::RoundPosition(p.x), LasersMath::RoundPosition(p.y)};
    if (auto* rotation = gameObject().GetComponent<IRotationProvider>()) Rotation = rotation->getCurrentRotation();
}

void AObstacle::Initialize() {
    readTransform();
    ObstacleContainer::add(*this);
}

void AObstacle::Destroy() {
    ObstacleContainer::remove(*this);
}

// The lists are reached through the virtual accessors, so an element that overrides them clears
// whichever lists it hands out.
void AObstacle::Reset() {
    incomingLasers().clear();
    outcomingLasers().clear();
    if (AColorableObject* colour = ColorController.get()) colour->FallbackToDefaultColor();
}

void AObstacle::Respawn() {
    Initialize();
    incomingLasers().clear();
    outcomingLasers().clear();
}

// The source's beams are appended to those already here; a source that is not an AObstacle
// contributes none.
void AObstacle::CopyFrom(IRespawnable& source) {
    Initialize();
    auto* other = dynamic_cast<AObstacle*>(&source);
    if (!other) return;
    for (const auto& l : other->incomingLasers()) incomingLasers().push_back(l);
    for (const auto& l : other->outcomingLasers()) outcomingLasers().push_back(l);
}

void AObstacle::ReInitializeTransform() { readTransform(); }

uint8_t AObstacle::findKind() const {
    // Setting this bit up front makes even a plain element's result non-zero, so the cached byte
    // is not looked up again. A prism gives 4 | 8 = 12.
    uint8_t kind = kKnownKind;
    if (type().isA(LaserCaster::staticType())) kind |= kCasterKind;
    if (type().isA(SteamObstacle::staticType())) kind |= kSteamKind;
    if (type().isA(Prism::staticType())) kind |= kPrismKind;
    if (type().isA(SteamMachine::staticType())) kind |= kMachineKind;
    return kind;
}

engine::Vec2 AObstacle::threeRadiusHit(engine::Vec2 d, float Radius, float NormalRadius, float DiagonalRadius,
                                       bool exactNormalTest) const {
    const float length = d.magnitude();
    const engine::Vec2 u = d.normalized();
    const engine::Vec2 r = Rotation;
    const float dot = d.dot(r);
    float radius;
    // With Rotation (1, 0), d (0, 1) has dot 0 and takes NormalRadius; d (1, 0) has dot 1 equal to
    // its length and takes Radius; d (1, 1) differs by about 0.41 and takes DiagonalRadius. A zero
    // Rotation always lands in the first case.
    const bool crosses = exactNormalTest ? dot == 0.0f : std::fabs(dot) < 0.1f;
    if (crosses) radius = NormalRadius;
    else if (std::fabs(std::fabs(dot) - length * r.magnitude()) < 0.1f) radius = Radius;
    else radius = DiagonalRadius;
    return Position - u * radius;
}

void AObstacle::presenceChanged(bool enabled) {
    // Must be read before the flag is set below, otherwise the first enabling would count as a
    // change.
    const bool change = !enabled || everEnabled_;
    if (enabled) everEnabled_ = true;
    if (!change) return;
    // Off the board, the element keeps no beams and shows no colour they gave it: a switched-off
    // lamp reads as unlit to the level and the blobs, not as it was last lit. The recalculation
    // skips disabled elements, so this is the one place their picture is let go.
    if (!enabled) Reset();
    if (ModifiableObjectsContainer* scheduler = ModifiableObjectsContainer::instance) scheduler->RecalculateAll();
}

void AObstacle::registerRecalculatable() {
    // AObstacle itself is not an IRecalculatable, so this cross-cast finds the interface only on
    // kinds that also inherit it; for others the call does nothing.
    auto* self = dynamic_cast<IRecalculatable*>(this);
    if (self) ModifiableObjectsContainer::add(*self);
}

void AObstacle::unregisterRecalculatable() {
    auto* self = dynamic_cast<IRecalculatable*>(this);
    if (self) ModifiableObjectsContainer::remove(*self);
}

}  // namespace game
