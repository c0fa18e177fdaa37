#include "game/colour/AColorableObject.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"
#include "game/beams/Laser.h"
#include "game/beams/LasersMath.h"
#include "game/colour/ColoredObjectsContainer.h"

namespace game {

namespace {

// Visits every live associated colourable in order, dropping the destroyed ones as it meets
// them; the list may grow while a visit runs, so it is walked by index.
template <class Visit>
void visitAssociated(std::vector<engine::Ref<AColorableObject>>& associated, Visit visit) {
    for (size_t i = 0; i < associated.size();) {
        AColorableObject* entry = associated[i].get();
        if (!entry) {
            associated.erase(associated.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        visit(*entry);
        ++i;
    }
}

}  // namespace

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

void AColorableObject::onCreate() {
    PreservedAssociatedObjects.clear();
    for (size_t i = 0; i < associatedObjects.size(); ++i) PreservedAssociatedObjects.push_back(static_cast<int32_t>(i));
}

bool AColorableObject::isAcceptableVector(engine::Vec2 v) {
    if (AcceptingVector.empty()) return true;
    const engine::Vec2 n = v.normalized();
    for (engine::Vec2 a : AcceptingVector) {
        if (a.sqrMagnitude() < 1e-10f) return true;
        if (LasersMath::areEqual(n, a.normalized())) return true;
    }
    return false;
}

void AColorableObject::InvokeColorTransition(const std::string& trName) {
    // Only colourables that paint renderers (ColoredObject) have materials to animate.
    (void)trName;
}

void AColorableObject::prune() {
    for (size_t i = 0; i < associatedObjects.size();) {
        AColorableObject* entry = associatedObjects[i].get();
        const bool preserved = std::find(PreservedAssociatedObjects.begin(), PreservedAssociatedObjects.end(),
                                         static_cast<int32_t>(i)) != PreservedAssociatedObjects.end();
        if (!preserved && (!entry || entry->isDisabled())) {
            associatedObjects.erase(associatedObjects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void AColorableObject::dropRuntimeAssociations() {
    for (size_t i = associatedObjects.size(); i-- > 0;)
        if (std::find(PreservedAssociatedObjects.begin(), PreservedAssociatedObjects.end(), static_cast<int32_t>(i)) ==
            PreservedAssociatedObjects.end())
            associatedObjects.erase(associatedObjects.begin() + static_cast<std::ptrdiff_t>(i));
}

void AColorableObject::Respawn() {
    FallbackToDefaultColor();
    SetColor(currentColor());
    AcceptingVector.clear();
    prune();
}

void AColorableObject::CopyFrom(IRespawnable& source) {
    auto* other = dynamic_cast<AColorableObject*>(&source);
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
        const int16_t value = colour ? colour->currentColor() : int16_t{6};
        coloredLasers.push_back(value);
        if (value != 6 && isAcceptableVector(laser->Direction)) actualcoloredLasers.push_back(value);
    }
    if (actualcoloredLasers.empty()) return false;
    combined = LasersMath::GetAverageColor(actualcoloredLasers);
    return true;
}

void AColorableObject::passOn(int16_t value) {
    visitAssociated(associatedObjects, [value](AColorableObject& entry) { entry.currentColor(value); });
}

void AColorableObject::registerColored() {
    ColoredObjectsContainer::add(*this);
}

void AColorableObject::unregisterColored() {
    ColoredObjectsContainer::remove(*this);
}

void AColorableObject::repaintAssociated(int16_t value) {
    visitAssociated(associatedObjects, [value](AColorableObject& entry) {
        entry.currentColor(value);
        entry.UpdateColor();
    });
}

void AColorableObject::repaintAssociated(int16_t value, bool HighestPriority) {
    visitAssociated(associatedObjects, [value, HighestPriority](AColorableObject& entry) {
        entry.currentColor(value);
        entry.UpdateColor(HighestPriority);
    });
}

}  // namespace game
