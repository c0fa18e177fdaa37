#pragma once
// The rectangle of an interface element, in canvas units, laid out inside its parent's
// rectangle (a parent UiRect, or the Canvas). Its object's transform holds the result: the
// transform's local position is the pivot's place in the parent, so transform tweens and moves
// work on interface elements as on any object, and getAnchoredPosition() reads them back.
//
//   anchorMin / anchorMax   fractions (0..1) of the parent rectangle; equal anchors pin the
//                           element to one point, different ones stretch it with the parent
//   size                    width and height when the anchors are equal; added to the
//                           stretched span when they differ
//   pivot                   the point (fractions of the element) that sits at the anchored position
//   anchoredPosition        offset of the pivot from the anchor point (authored; applied when
//                           the element is created or set with setAnchoredPosition)
// The element's local rectangle runs from -pivot * rectSize() to (1 - pivot) * rectSize(), in
// its own (transform-local) space.
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/object/Component.h"

namespace engine {

class Canvas;

class UiRect : public Component {
    HL_OBJECT(UiRect)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 size{100.0f, 100.0f};

    // Actual width and height in canvas units (stretch included).
    Vec2 rectSize() const;
    Vec2 getAnchoredPosition() const;
    void setAnchoredPosition(Vec2 position);
    // Writes `anchoredPosition` into the transform.
    void applyLayout();

    Canvas* canvas() const;  // the nearest Canvas above (or on) this object
    // Bottom-left of the local rectangle and its far corner, in transform-local units.
    Vec2 localMin() const;
    Vec2 localMax() const;
    // Corners counter-clockwise from the bottom-left: world coordinates, and screen pixels.
    void worldCorners(Vec3 out[4]) const;
    void screenCorners(Vec2 out[4]) const;
    // A screen point in the element's local space (the pivot at the origin).
    Vec2 screenToLocal(Vec2 screen) const;
    bool containsScreenPoint(Vec2 screen) const;

    void onCreate() override;

private:
    // Parent rectangle: its local minimum and size (zero when there is no parent rectangle).
    void parentRect(Vec2& min, Vec2& size) const;
    Vec2 anchorReference() const;
};

}  // namespace engine
