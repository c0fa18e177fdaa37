#pragma once
// A text label drawn in the element's rectangle: `text` in `color`, `fontSize` canvas units tall
// (line height), placed in the rectangle by `alignment`; lines break at '\n' and, with
// `wrap`, where a word would cross the rectangle's right edge.
#include <cstdint>
#include <string>

#include "engine/reflect/EnumNames.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

enum class TextAlignment : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
HL_ENUM(TextAlignment, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
        {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
        {"LowerRight", 8})

class Text : public UiGraphic {
    HL_OBJECT(Text)
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 48.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = true;
};

}  // namespace engine
