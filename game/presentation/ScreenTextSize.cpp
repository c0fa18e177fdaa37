#include "game/presentation/ScreenTextSize.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace game {

namespace {

// Lines the text takes when each character is `advance` wide and lines break between words, as
// the label is drawn; a word longer than the line stands on a line of its own.
int linesFor(std::string_view text, float advance, float width) {
    if (advance <= 0.0f || width <= 0.0f) return 1;
    const auto perLine = std::max<size_t>(1, static_cast<size_t>(width / advance));
    int lines = 1;
    size_t used = 0;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find_first_of(" \n", at), text.size());
        const size_t word = end - at;
        if (used > 0 && used + 1 + word > perLine) {
            ++lines;
            used = word;
        } else {
            used += (used > 0 ? 1 : 0) + word;
        }
        if (end < text.size() && text[end] == '\n') {
            ++lines;
            used = 0;
        }
        at = end + 1;
    }
    return lines;
}

}  // namespace

void ScreenTextSize::onStart() {
    const auto* text = gameObject().GetComponent<engine::Text>();
    const auto* rect = gameObject().GetComponent<engine::UiRect>();
    if (!text || !rect) return;
    authoredFontSize_ = text->fontSize;
    authoredHeight_ = rect->size.y;
    Fit();
}

void ScreenTextSize::onLateUpdate() {
    const engine::Screen& screen = world().service<engine::Screen>();
    if (screen.width != fittedWidth_ || screen.height != fittedHeight_) Fit();
}

void ScreenTextSize::Fit() {
    auto* text = gameObject().GetComponent<engine::Text>();
    auto* rect = gameObject().GetComponent<engine::UiRect>();
    const engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!text || !rect || !canvas || authoredFontSize_ <= 0.0f) return;
    const engine::Screen& screen = world().service<engine::Screen>();
    fittedWidth_ = screen.width;
    fittedHeight_ = screen.height;
    const float scale = canvas->scaleFactor();
    if (scale <= 0.0f) return;
    const float fontSize = std::max(authoredFontSize_, std::ceil(MinimumPixels / scale));
    // As the label is drawn: lines 1.15 font sizes apart.
    const float needed = static_cast<float>(linesFor(text->text, fontSize * AdvancePerFontSize, rect->rectSize().x)) * fontSize * 1.15f;
    const float height = std::max(authoredHeight_, std::ceil(needed));
    if (text->fontSize == fontSize && rect->size.y == height) return;
    text->fontSize = fontSize;
    // The bottom edge stays where it was authored; the extra lines go up.
    const engine::Vec2 at = rect->getAnchoredPosition();
    const float bottom = at.y - rect->pivot.y * rect->size.y;
    rect->size.y = height;
    rect->setAnchoredPosition({at.x, bottom + rect->pivot.y * height});
}

HL_REGISTER_OBJECT(ScreenTextSize, engine::Component) {
    type.field<&ScreenTextSize::MinimumPixels>("MinimumPixels");
    type.field<&ScreenTextSize::AdvancePerFontSize>("AdvancePerFontSize");
}

}  // namespace game
