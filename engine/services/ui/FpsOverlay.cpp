#include "engine/services/ui/FpsOverlay.h"

#include <cmath>
#include <string>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

void FpsOverlay::onEnable() {
    elapsed_ = 0.0f;
    frames_ = 0;
    shown_ = 0.0f;
    if (Text* text = label.get()) text->text = "-- FPS";
}

void FpsOverlay::onUpdate() {
    // A frame meter counts frames: while it is shown the window keeps stepping.
    world().requestFrame();
    elapsed_ += world().time().unscaledDeltaTime;
    ++frames_;
    // A bad authored interval would otherwise rewrite the label every frame or never.
    const float period = interval > 0.0f ? interval : 0.5f;
    if (elapsed_ < period) return;
    shown_ = static_cast<float>(frames_) / elapsed_;
    elapsed_ = 0.0f;
    frames_ = 0;
    if (Text* text = label.get()) text->text = std::to_string(static_cast<int>(std::lround(shown_))) + " FPS";
}

HL_REGISTER_OBJECT(FpsOverlay, Component) {
    type.field<&FpsOverlay::label>("label");
    type.field<&FpsOverlay::interval>("interval");
}

}  // namespace engine
