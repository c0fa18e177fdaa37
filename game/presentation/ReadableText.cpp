#include "game/presentation/ReadableText.h"

#include <cmath>
#include <string>

#include "engine/content/ContentReport.h"
#include "engine/content/ContentValidator.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace game {

void ReadableText::check(engine::World& world, engine::ContentReport& report) {
    for (engine::Text* text : world.findObjectsOfType<engine::Text>(true)) {
        const engine::Canvas* canvas = text->gameObject().GetComponentInParent<engine::Canvas>();
        // World-space labels scale with the board, which the camera fits; screen labels follow
        // the canvas's reference height, which a 540 x 960 screen shows at its own height.
        if (!canvas || canvas->renderMode != engine::CanvasMode::ScreenSpace || canvas->referenceResolution.y <= 0.0f) continue;
        const float pixels = text->fontSize * kReferenceScreenHeight / canvas->referenceResolution.y;
        if (pixels + 1e-3f >= kMinimumPixels) continue;
        const float needed = std::ceil(kMinimumPixels * canvas->referenceResolution.y / kReferenceScreenHeight);
        report.add("", text->gameObject().path(), "components.Text.fontSize",
                   "text is " + std::to_string(static_cast<int>(pixels)) + " px on a 540 x 960 screen, too small to read; use at least " +
                       std::to_string(static_cast<int>(needed)));
    }
}

namespace {
[[maybe_unused]] const bool registered = [] {
    engine::ContentValidator::addRule("readable text", &ReadableText::check);
    return true;
}();
}  // namespace

}  // namespace game
