#pragma once
// Keeps a screen label readable at every window shape: the canvas shrinks with the window (on a
// narrow phone a 28-unit font is 10 pixels), so the label's font is raised to at least
// `MinimumPixels` on the screen it is on, and its rectangle grows upward, from its bottom edge,
// by the lines the larger font needs, so the whole text stays inside it. Nothing is written
// while the screen keeps its size.
#include <string>

#include "engine/object/Component.h"

namespace game {

class ScreenTextSize : public engine::Component {
    HL_OBJECT(ScreenTextSize)
public:
    float MinimumPixels = 14.0f;
    // A glyph's advance as a share of the font size, taken generously so that a line estimated
    // to fit does fit.
    float AdvancePerFontSize = 0.62f;

    void onStart() override;
    void onLateUpdate() override;
    // Lays the label out for the screen as it is now.
    void Fit();

private:
    float authoredFontSize_ = 0.0f;
    float authoredHeight_ = 0.0f;
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
};

}  // namespace game
