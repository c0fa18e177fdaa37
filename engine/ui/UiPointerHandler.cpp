/*
 * Keeps a touch handler listed for hit tests while it is enabled.
 */
#include "engine/ui/UiPointerHandler.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/UiEventSystem.h"

namespace engine {

HL_REGISTER_OBJECT(UiPointerHandler, Component) { type.field<&UiPointerHandler::interactable>("interactable"); }

void UiPointerHandler::onEnable() { world().service<UiEventSystem>().add(*this); }

void UiPointerHandler::onDisable() {
    // Forgets held presses, so the element does not look pressed when enabled again.
    pressCount_ = 0;
    if (UiEventSystem* events = world().findService<UiEventSystem>()) events->remove(*this);
}

}  // namespace engine
