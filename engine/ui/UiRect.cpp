/*
 * Computes an element's rectangle from its parent's and writes the pivot's place into the
 * transform. Sizes are not cached: each query climbs through the parent rectangles to the canvas,
 * so a parent's change shows at once in rectSize(), whereas the transform's position changes only
 * when the layout is applied. Hit tests go the other way, bringing a screen point into local
 * space.
 */
#include "engine/ui/UiRect.h"

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiEventSystem.h"

namespace engine {

HL_REGISTER_OBJECT(UiRect, Component) {
    type.field<&UiRect::anchorMin>("anchorMin");
    type.field<&UiRect::anchorMax>("anchorMax");
    type.field<&UiRect::pivot>("pivot");
    type.field<&UiRect::anchoredPosition>("anchoredPosition");
    type.field<&UiRect::size>("size");
}

namespace {
Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

void UiRect::parentRect(Vec2& min, Vec2& parentSize) const {
    min = {};
    parentSize = {};
    GameObject* parent = gameObject().parent();
    if (!parent) return;
    if (const UiRect* rect = parent->GetComponent<UiRect>()) {
        min = rect->localMin();
        parentSize = rect->rectSize();
    } else if (const Canvas* canvas = parent->GetComponent<Canvas>()) {
        // min stays zero here: a canvas's rectangle starts at its own origin, a parent UiRect's at
        // minus its pivot times its size.
        parentSize = canvas->layoutSize();
    }
}

Vec2 UiRect::rectSize() const {
    Vec2 min, parentSize;
    parentRect(min, parentSize);
    // Anchors 0 and 1 in a parent 200 wide with size -20 give 180.
    return mul(anchorMax - anchorMin, parentSize) + size;
}

Vec2 UiRect::anchorReference() const {
    Vec2 min, parentSize;
    parentRect(min, parentSize);
    const Vec2 span = mul(anchorMax - anchorMin, parentSize);
    // With a parent from -100, 200 wide, anchors 0.25 and 0.75 and pivot 0.5, this is -100 + 50 +
    // 50 = 0.
    return min + mul(parentSize, anchorMin) + mul(span, pivot);
}

Vec2 UiRect::getAnchoredPosition() const { return transform().localPosition.xy() - anchorReference(); }

void UiRect::setAnchoredPosition(Vec2 position) {
    anchoredPosition = position;
    const Vec2 local = anchorReference() + position;
    // Only x and y are written; the local z is kept.
    transform().localPosition.x = local.x;
    transform().localPosition.y = local.y;
}

void UiRect::applyLayout() { setAnchoredPosition(anchoredPosition); }

void UiRect::onCreate() { applyLayout(); }

Canvas* UiRect::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Vec2 UiRect::localMin() const { return -mul(pivot, rectSize()); }

Vec2 UiRect::localMax() const { return mul(Vec2{1.0f - pivot.x, 1.0f - pivot.y}, rectSize()); }

void UiRect::worldCorners(Vec3 out[4]) const {
    const Vec2 lo = localMin(), hi = localMax();
    const Vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    for (int i = 0; i < 4; ++i) out[i] = transform().transformPoint(Vec3(corners[i]));
}

void UiRect::screenCorners(Vec2 out[4]) const {
    Vec3 corners[4];
    worldCorners(corners);
    const Canvas* c = canvas();
    for (int i = 0; i < 4; ++i)
        out[i] = c ? c->worldToScreen(corners[i]) : world().service<UiEventSystem>().worldToScreen(corners[i]);
}

Vec2 UiRect::screenToLocal(Vec2 screen) const {
    const Canvas* c = canvas();
    const Vec3 point = c ? c->screenToWorld(screen) : world().service<UiEventSystem>().screenToWorld(screen);
    return transform().inverseTransformPoint(point).xy();
}

// Testing in local space lets the element's rotation and scale count. Points on the edges are
// inside.
bool UiRect::containsScreenPoint(Vec2 screen) const {
    const Vec2 p = screenToLocal(screen);
    const Vec2 lo = localMin(), hi = localMax();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

}  // namespace engine
