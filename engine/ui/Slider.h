#pragma once
// A value between minValue and maxValue chosen by pressing or dragging along the element's
// rectangle. Drawn in the UiRect: a track across the whole rectangle in `backgroundColor`
// (`trackThickness` canvas units thick), the part from the minimum end to the value in
// `fillColor`, and a round handle of `handleSize` canvas units in `handleColor` at the value.
// `onValueChanged` runs with the new value (a float argument) whenever the value changes.
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/reflect/EnumNames.h"
#include "engine/reflect/Event.h"
#include "engine/ui/UiPointerHandler.h"

namespace engine {

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
HL_ENUM(SliderDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3})

class Slider : public UiPointerHandler {
    HL_OBJECT(Slider)
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Event onValueChanged;
    Color backgroundColor{0.2f, 0.2f, 0.25f, 1.0f};
    Color fillColor{0.6f, 0.8f, 1.0f, 1.0f};
    Color handleColor = Color::white();
    float trackThickness = 16.0f;
    float handleSize = 56.0f;

    // Clamps (and rounds, with wholeNumbers); runs onValueChanged when the value changed.
    void setValue(float newValue);
    void setValueWithoutNotify(float newValue);
    // 0..1 along the slider's direction.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    bool acceptsDrag() const override { return true; }
    void handlePointerDown(const PointerEventData& data) override;
    void handleDrag(const PointerEventData& data) override;

private:
    float clampValue(float v) const;
    void setFromScreen(Vec2 screen);
};

}  // namespace engine
