/*
 * Writes a stat and its unit into a text; the integer overload goes through the string one, so
 * both do nothing when no text is assigned.
 */
#include "game/play/endscreen/StatComponent.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

void StatComponent::updateText(const std::string& txt) {
    if (AffectedText) AffectedText->text = txt + Unit;
}

void StatComponent::updateText(int txt) { updateText(std::to_string(txt)); }

HL_REGISTER_OBJECT(StatComponent, engine::Component) {
    type.field<&StatComponent::AffectedText>("AffectedText");
    type.field<&StatComponent::Unit>("Unit");
    type.implements("IStatController");
}

}  // namespace game
