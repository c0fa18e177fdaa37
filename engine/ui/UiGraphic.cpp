/*
 * Exposes a graphic's tint and touch flag as named fields, opens the tint to colour tweens, and
 * keeps the graphic listed for hit tests while it is enabled.
 */
#include "engine/ui/UiGraphic.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/ColorAccess.h"
#include "engine/ui/UiEventSystem.h"

namespace engine {

HL_REGISTER_OBJECT(UiGraphic, Component) {
    type.field<&UiGraphic::color>("color");
    type.field<&UiGraphic::raycastTarget>("raycastTarget");
}

namespace {
// Colour and alpha tweens, transitions and clips reach every interface graphic's tint.
[[maybe_unused]] const bool kColorAccess = ColorAccess::add(
    UiGraphic::staticType(), [](Object& o, std::string_view) { return static_cast<UiGraphic&>(o).color; },
    [](Object& o, std::string_view, Color c) { static_cast<UiGraphic&>(o).color = c; });
}  // namespace

void UiGraphic::onEnable() { world().service<UiEventSystem>().add(*this); }

void UiGraphic::onDisable() {
    // The lookup may give null; then there is no list to leave.
    if (UiEventSystem* events = world().findService<UiEventSystem>()) events->remove(*this);
}

}  // namespace engine
