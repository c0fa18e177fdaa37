/*
 * Forwards a component's lookups to its game object and its enabling and routine calls to the
 * world, all through gameObject_, which is null until the component is added, so a constructor
 * must not rely on them.
 */
#include "engine/object/Component.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

HL_REGISTER_OBJECT(Component, Object) {
    type.field<&Component::enabled_>("enabled");
    type.method<&Component::setEnabled>("SetEnabled");
}

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object only the flag changes; updateActiveInHierarchy reads it when the
    // object becomes active.
    if (destroyed_ || !gameObject_->activeInHierarchy()) return;
    if (enabled && !running_) world().activateComponent(*this);
    else if (!enabled && running_) world().deactivateComponent(*this);
}

RoutineId Component::StartRoutine(Routine routine) { return world().startRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { world().stopRoutine(*this, id); }
void Component::StopAllRoutines() { world().stopAllRoutines(*this); }

}  // namespace engine
