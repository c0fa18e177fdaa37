/*
 * Converts between screen pixels, canvas units and world coordinates, and keeps children placed
 * when the canvas size changes. The screen's dimensions give the scale factor, which in turn gives
 * the size in canvas units. The size the children were last placed for is remembered, and each
 * late update compares it with the current one.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiRect.h"

namespace engine {

HL_REGISTER_OBJECT(Canvas, Component) {
    type.field<&Canvas::renderMode>("renderMode");
    type.field<&Canvas::referenceResolution>("referenceResolution");
    type.field<&Canvas::scaleMode>("scaleMode");
    type.field<&Canvas::matchWidthOrHeight>("matchWidthOrHeight");
    type.field<&Canvas::sortingOrder>("sortingOrder");
}

float Canvas::scaleFactor() const {
    if (renderMode == CanvasMode::WorldSpace) return 1.0f;
    const Screen& screen = world().service<Screen>();
    // Guards the logarithms below, and the divisions by the result in size() and screenToCanvas(),
    // against zero or negative dimensions.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.width <= 0 || screen.height <= 0)
        return 1.0f;
    // Ratios are blended as base-2 logarithms, which makes the blend geometric. A 2160 x 1920
    // screen on the 1080 x 1920 reference gives 1 and 0; a match of 0.5 yields 2^0.5, about 1.41,
    // where a plain average would give 1.5.
    const float byWidth = std::log2(static_cast<float>(screen.width) / referenceResolution.x);
    const float byHeight = std::log2(static_cast<float>(screen.height) / referenceResolution.y);
    if (scaleMode == CanvasScaleMode::FitInside) return std::exp2(std::min(byWidth, byHeight));
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

Vec2 Canvas::size() const {
    if (renderMode == CanvasMode::WorldSpace) return referenceResolution;
    const Screen& screen = world().service<Screen>();
    const float scale = scaleFactor();
    return {static_cast<float>(screen.width) / scale, static_cast<float>(screen.height) / scale};
}

// A negative width marks that no layout has been recorded yet.
Vec2 Canvas::layoutSize() const { return laidOutSize_.x >= 0.0f ? laidOutSize_ : size(); }

Vec2 Canvas::screenToCanvas(Vec2 screen) const {
    if (renderMode == CanvasMode::ScreenSpace) return screen / scaleFactor();
    return worldToCanvas(world().service<UiEventSystem>().screenToWorld(screen));
}

Vec2 Canvas::canvasToScreen(Vec2 canvasPoint) const {
    if (renderMode == CanvasMode::ScreenSpace) return canvasPoint * scaleFactor();
    return world().service<UiEventSystem>().worldToScreen(canvasToWorld(canvasPoint));
}

Vec3 Canvas::canvasToWorld(Vec2 canvasPoint) const { return transform().transformPoint(Vec3(canvasPoint)); }

Vec2 Canvas::worldToCanvas(Vec3 worldPoint) const { return transform().inverseTransformPoint(worldPoint).xy(); }

void Canvas::refreshLayout() {
    const Vec2 now = size();
    if (now == laidOutSize_) return;
    std::vector<UiRect*> rects = gameObject().GetComponentsInChildren<UiRect>(true);
    // An element that has never been active has not been laid out yet: its transform says nothing
    // of where it belongs, and it lays itself out from its authored place when it first shows.
    std::erase_if(rects, [](const UiRect* rect) { return !rect->hasCreated(); });
    std::vector<Vec2> anchored;
    anchored.reserve(rects.size());
    // Anchored positions must all be read while layoutSize() still reports the old size; the
    // writes below happen under the new one.
    for (UiRect* rect : rects) anchored.push_back(rect->getAnchoredPosition());
    laidOutSize_ = now;
    for (size_t i = 0; i < rects.size(); ++i) rects[i]->setAnchoredPosition(anchored[i]);
}

// Recording the size here makes the first refreshLayout() do nothing unless the size has changed
// since creation.
void Canvas::onCreate() { laidOutSize_ = size(); }

void Canvas::onLateUpdate() { refreshLayout(); }

}  // namespace engine
