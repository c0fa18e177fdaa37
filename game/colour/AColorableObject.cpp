/*
 * Shared behaviour of the colourables: mixing the colours of incoming beams into one value, and
 * handing a colour on to associated objects. The associated list holds authored entries and
 * run-time ones, told apart only by the indices in PreservedAssociatedObjects. Entries are
 * therefore removed through eraseAssociated, which keeps the two vectors in step.
 */
#include "game/colour/AColorableObject.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"
#include "game/beams/Laser.h"
#include "game/beams/LasersMath.h"
#include "game/colour/ColoredObjectsContainer.h"

namespace game {

HL_REGISTER_OBJECT(AColorableObject, engine::Component) {
    type.field<&AColorableObject::associatedObjects>("associatedObjects");
    type.field<&AColorableObject::AcceptingVector>("AcceptingVector");
    type.field<&AColorableObject::SetPassCallsOptimization>("SetPassCallsOptimization");
    type.field<&AColorableObject::PreservedAssociatedObjects>("PreservedAssociatedObjects");
    type.field<&AColorableObject::disabled>("disabled");
    type.method<&AColorableObject::SetDefaultColor_Inspector>("SetDefaultColor_Inspector");
    type.implements("IUpdateableColor");
    type.implements("IMonitorDisabling");
    type.implements("IRespawnable");
}

// Marks whatever is in the list now as authored, replacing earlier marks. With three entries the
// marks become 0, 1, 2; a marker appended later gets index 3, has no mark and counts as run-time.
void AColorableObject::onCreate() {
    PreservedAssociatedObjects.clear();
    for (size_t i = 0; i < associatedObjects.size(); ++i) PreservedAssociatedObjects.push_back(static_cast<int32_t>(i));
}

bool AColorableObject::isAcceptableVector(engine::Vec2 v) {
    // No listed directions means every direction is accepted.
    if (AcceptingVector.empty()) return true;
    const engine::Vec2 n = v.normalized();
    for (engine::Vec2 a : AcceptingVector) {
        // A zero-length entry acts as a wildcard; it has no direction to compare, so it is tested
        // before normalising.
        if (a.sqrMagnitude() < 1e-10f) return true;
        if (LasersMath::areEqual(n, a.normalized())) return true;
    }
    return false;
}

void AColorableObject::InvokeColorTransition(const std::string& trName) {
    // Only colourables that paint renderers (ColoredObject) have materials to animate.
    (void)trName;
}

bool AColorableObject::isPreserved(size_t index) const {
    return std::find(PreservedAssociatedObjects.begin(), PreservedAssociatedObjects.end(), static_cast<int32_t>(index)) !=
           PreservedAssociatedObjects.end();
}

// The authored marks are indices, so they move with the entries: an authored entry that goes
// takes its mark with it, and the marks after it step down, so a run-time marker appended later
// never slides into an authored place.
void AColorableObject::eraseAssociated(size_t index) {
    associatedObjects.erase(associatedObjects.begin() + static_cast<std::ptrdiff_t>(index));
    const auto at = static_cast<int32_t>(index);
    // The mark of the removed entry must go before the others step down. Erasing index 1 from
    // marks 0, 1, 2 leaves 0, 2 and then 0, 1; stepping down first would turn 2 into 1 and lose
    // that mark as well.
    std::erase(PreservedAssociatedObjects, at);
    for (int32_t& mark : PreservedAssociatedObjects)
        if (mark > at) --mark;
}

template <class Visit>
void AColorableObject::visitAssociated(Visit visit) {
    // The list may grow while a visit runs, so it is walked by index; destroyed entries are
    // dropped as they are met.
    for (size_t i = 0; i < associatedObjects.size();) {
        AColorableObject* entry = associatedObjects[i].get();
        if (!entry) {
            // The index stays put after an erase because the next entry has slid into this place.
            eraseAssociated(i);
            continue;
        }
        visit(*entry);
        ++i;
    }
}

void AColorableObject::prune() {
    for (size_t i = 0; i < associatedObjects.size();) {
        AColorableObject* entry = associatedObjects[i].get();
        // Authored entries stay here even when disabled or destroyed; a destroyed one is dropped
        // by the next visitAssociated.
        if (!isPreserved(i) && (!entry || entry->isDisabled())) {
            eraseAssociated(i);
            continue;
        }
        ++i;
    }
}

void AColorableObject::dropRuntimeAssociations() {
    // Walks from the back so that an erase shifts only entries already checked. The test comes
    // before the decrement, so an empty list ends at once without wrapping the unsigned index.
    for (size_t i = associatedObjects.size(); i-- > 0;)
        if (!isPreserved(i)) eraseAssociated(i);
}

void AColorableObject::Respawn() {
    FallbackToDefaultColor();
    // Reads the current colour after the fallback, so these two calls must keep their order.
    SetColor(currentColor());
    // Clearing the list makes every beam direction acceptable again.
    AcceptingVector.clear();
    prune();
}

void AColorableObject::CopyFrom(IRespawnable& source) {
    auto* other = dynamic_cast<AColorableObject*>(&source);
    // A source that is not a colourable leaves this object unchanged.
    if (!other) return;
    const int16_t colour = other->currentColor();
    currentColor(colour);
    AcceptingVector = other->AcceptingVector;
    SetSharedMaterial(other->GetSharedMaterial(), colour);
}

bool AColorableObject::combineIncoming(const std::vector<engine::Ref<Laser>>& incomingLasers, int16_t& combined) {
    coloredLasers.clear();
    actualcoloredLasers.clear();
    for (const engine::Ref<Laser>& ref : incomingLasers) {
        Laser* laser = ref.get();
        if (!laser) continue;
        AColorableObject* colour = laser->ColorController.get();
        // A beam without a colour controller counts as 6, the value kept out of the mix below.
        // Accepted beams of 6, 2 and 3 give coloredLasers 6, 2, 3 but actualcoloredLasers 2, 3,
        // and only the latter are averaged.
        const int16_t value = colour ? colour->currentColor() : int16_t{6};
        coloredLasers.push_back(value);
        if (value != 6 && isAcceptableVector(laser->Direction)) actualcoloredLasers.push_back(value);
    }
    // `combined` is left untouched here, so callers must check the result before using it.
    if (actualcoloredLasers.empty()) return false;
    combined = LasersMath::GetAverageColor(actualcoloredLasers);
    return true;
}

void AColorableObject::passOn(int16_t value) {
    // Sets the value only; repaintAssociated is the form that also repaints.
    visitAssociated([value](AColorableObject& entry) { entry.currentColor(value); });
}

void AColorableObject::registerColored() {
    ColoredObjectsContainer::add(*this);
}

void AColorableObject::unregisterColored() {
    ColoredObjectsContainer::remove(*this);
}

void AColorableObject::repaintAssociated(int16_t value) {
    visitAssociated([value](AColorableObject& entry) {
        // The colour goes in first because UpdateColor takes no colour of its own.
        entry.currentColor(value);
        entry.UpdateColor();
    });
}

void AColorableObject::repaintAssociated(int16_t value, bool HighestPriority) {
    visitAssociated([value, HighestPriority](AColorableObject& entry) {
        entry.currentColor(value);
        entry.UpdateColor(HighestPriority);
    });
}

}  // namespace game
