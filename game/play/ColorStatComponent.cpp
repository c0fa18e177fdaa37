/*
 * Rebuilds a row of colour dots from a text, one dot for each digit, after destroying the dots of
 * the previous call. The list of dots is what lets the next call find them. An empty text leaves
 * the row empty.
 */
#include "game/play/ColorStatComponent.h"

#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/play/ColorIndicatorCopy.h"

namespace game {

void ColorStatComponent::updateText(const std::string& txt) {
    for (const auto& shown : InstantiatedObjs)
        if (shown) world().Destroy(*shown);
    InstantiatedObjs.clear();
    for (const char c : txt) {
        // Other characters are logged and skipped, and the rest still show: "3x0" gives dots for 3
        // and 0.
        if (c < '0' || c > '9') {
            engine::Log::warning("ColorStatComponent: \"" + txt + "\" holds a character that is not a colour digit");
            continue;
        }
        if (engine::GameObject* dot = ColorIndicatorCopy::make(world(), ColorIndicator.get(), ColorParent.get(),
                                                                  static_cast<int16_t>(c - '0')))
            InstantiatedObjs.emplace_back(dot);
    }
}

// A negative number keeps its sign in the text, so -12 logs a warning and shows 1 and 2.
void ColorStatComponent::updateText(int txt) { updateText(std::to_string(txt)); }

HL_REGISTER_OBJECT(ColorStatComponent, engine::Component) {
    type.field<&ColorStatComponent::ColorIndicator>("ColorIndicator");
    type.field<&ColorStatComponent::ColorParent>("ColorParent");
    type.field<&ColorStatComponent::InstantiatedObjs>("InstantiatedObjs");
    type.implements("IStatController");
}

}  // namespace game
