/*
 * Turns a stat's text into dots in two passes: the digits are read into colour values first, then
 * the row is built through ColorIndicatorCopy. InstantiatedObjs carries the dots over to the next
 * call, which destroys them before it builds its own.
 */
#include "game/play/endscreen/ColorStatComponent.h"

#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/play/endscreen/ColorIndicatorCopy.h"

namespace game {

void ColorStatComponent::updateText(const std::string& txt) {
    for (const auto& shown : InstantiatedObjs)
        if (shown) world().Destroy(*shown);
    InstantiatedObjs.clear();
    std::vector<int16_t> colors;
    for (const char c : txt) {
        // A bad character is dropped without leaving a gap: "1x2" gives two dots, 1 and 2.
        if (c < '0' || c > '9') {
            engine::Log::warning("ColorStatComponent: \"" + txt + "\" holds a character that is not a colour digit");
            continue;
        }
        colors.push_back(static_cast<int16_t>(c - '0'));
    }
    for (size_t j = 0; j < colors.size(); ++j) {
        engine::GameObject* dot = ColorIndicatorCopy::make(world(), ColorIndicator.get(), ColorParent.get(), colors[j]);
        if (!dot) continue;
        InstantiatedObjs.emplace_back(dot);
        // The offset needs the final count, hence the separate pass above. Three colours at a
        // spacing of 40 give -40, 0 and 40.
        const float offset = (static_cast<float>(j) - static_cast<float>(colors.size() - 1) / 2.0f) * DotSpacing;
        if (offset == 0.0f) continue;
        if (auto* rect = dot->GetComponent<engine::UiRect>()) rect->setAnchoredPosition(rect->getAnchoredPosition() + engine::Vec2{offset, 0.0f});
        else dot->transform().localPosition.x += offset;
    }
}

// One dot per decimal digit: 305 becomes the colours 3, 0 and 5.
void ColorStatComponent::updateText(int txt) { updateText(std::to_string(txt)); }

HL_REGISTER_OBJECT(ColorStatComponent, engine::Component) {
    type.field<&ColorStatComponent::ColorIndicator>("ColorIndicator");
    type.field<&ColorStatComponent::ColorParent>("ColorParent");
    type.field<&ColorStatComponent::InstantiatedObjs>("InstantiatedObjs");
    type.field<&ColorStatComponent::DotSpacing>("DotSpacing");
    type.implements("IStatController");
}

}  // namespace game
