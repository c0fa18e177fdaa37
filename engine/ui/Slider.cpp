/*
 * Turns a press or drag along the element into a value and reports changes. A screen point becomes
 * a fraction of the rectangle, then a value between the limits, and finally passes through
 * setValue(), which clamps it and runs the event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/UiRect.h"

namespace engine {

HL_REGISTER_OBJECT(Slider, UiPointerHandler) {
    type.field<&Slider::minValue>("minValue");
    type.field<&Slider::maxValue>("maxValue");
    type.field<&Slider::value>("value");
    type.field<&Slider::wholeNumbers>("wholeNumbers");
    type.field<&Slider::direction>("direction");
    type.field<&Slider::onValueChanged>("onValueChanged");
    type.field<&Slider::backgroundColor>("backgroundColor");
    type.field<&Slider::fillColor>("fillColor");
    type.field<&Slider::handleColor>("handleColor");
    type.field<&Slider::trackThickness>("trackThickness");
    type.field<&Slider::handleSize>("handleSize");
    type.method<&Slider::setValue>("SetValue");
}

// Limits are sorted first because std::clamp needs the lower one first; minValue may therefore
// exceed maxValue.
float Slider::clampValue(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValueWithoutNotify(float newValue) { value = clampValue(newValue); }

void Slider::setValue(float newValue) {
    const float before = value;
    value = clampValue(newValue);
    // Compares the stored results, so dragging on past an end does not run the event again.
    if (value != before) onValueChanged.invoke(EventArgument{value});
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero below. With reversed limits the signs cancel: from 10 to
    // 0, a value of 7.5 gives 0.25.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::setFromScreen(Vec2 screen) {
    const UiRect* rect = GetComponent<UiRect>();
    if (!rect) return;
    const Vec2 p = rect->screenToLocal(screen);
    const Vec2 lo = rect->localMin(), hi = rect->localMax();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const float span = horizontal ? hi.x - lo.x : hi.y - lo.y;
    // A rectangle without extent along the slider's axis has no usable fraction, so the value
    // stays.
    if (span <= 0.0f) return;
    float t = horizontal ? (p.x - lo.x) / span : (p.y - lo.y) / span;
    // A press 50 units into a 200 unit width gives 0.25, or 0.75 for RightToLeft; on a 0 to 10
    // range that is 7.5, or 8 with wholeNumbers. Points outside the rectangle are clamped by
    // setNormalizedValue().
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1.0f - t;
    setNormalizedValue(t);
}

void Slider::handlePointerDown(const PointerEventData& data) { setFromScreen(data.position); }

void Slider::handleDrag(const PointerEventData& data) { setFromScreen(data.position); }

}  // namespace engine
