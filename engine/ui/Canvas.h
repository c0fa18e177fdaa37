#pragma once
// The root of an interface: a rectangle in canvas units that its UiRect children lay out in.
//
// Screen space (the usual case): the canvas covers the screen and is drawn over the board.
// Canvas units scale with the screen from a 1080 x 1920 portrait reference: `scaleFactor()`
// screen pixels make one canvas unit, blending between matching the width and matching the
// height by `matchWidthOrHeight` (0 width, 1 height; a geometric blend), or, with `scaleMode`
// FitInside, by whichever of the two keeps the whole reference rectangle on the screen (a layout
// authored for 9:16 keeps its share of the height on wide screens and of the width on narrow
// ones, so nothing anchored to two edges ever overlaps). Canvas-local points
// have their origin at the bottom-left of the screen, y up; the canvas object's transform should
// stay at the origin, unturned and unscaled (objects below it then have world coordinates in
// canvas units; they are not board objects and the board camera does not see them).
//
// World space: the canvas is a `referenceResolution`-sized rectangle whose bottom-left corner is
// the canvas object's origin, placed, turned and scaled by that object's transform (a scale of
// 0.01 makes 100 canvas units one world unit). Screen conversions go through the board camera's
// projection that UiEventSystem holds.
#include <cstdint>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/object/Component.h"
#include "engine/reflect/EnumNames.h"

namespace engine {

enum class CanvasMode : uint8_t { ScreenSpace, WorldSpace };
HL_ENUM(CanvasMode, {"ScreenSpace", 0}, {"WorldSpace", 1})
enum class CanvasScaleMode : uint8_t { MatchWidthOrHeight, FitInside };
HL_ENUM(CanvasScaleMode, {"MatchWidthOrHeight", 0}, {"FitInside", 1})

class Canvas : public Component {
    HL_OBJECT(Canvas)
public:
    CanvasMode renderMode = CanvasMode::ScreenSpace;
    Vec2 referenceResolution{1080.0f, 1920.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;  // canvases draw, and take touches, in ascending order (higher on top)

    // Screen pixels per canvas unit (1 for world-space canvases).
    float scaleFactor() const;
    // Width and height in canvas units.
    Vec2 size() const;

    // Screen pixels (origin bottom-left, y up) to canvas-local units, and back.
    Vec2 screenToCanvas(Vec2 screen) const;
    Vec2 canvasToScreen(Vec2 canvasPoint) const;
    // Canvas-local units to the coordinates of the objects below the canvas, and back.
    Vec3 canvasToWorld(Vec2 canvasPoint) const;
    Vec2 worldToCanvas(Vec3 worldPoint) const;
    Vec2 worldToScreen(Vec3 worldPoint) const { return canvasToScreen(worldToCanvas(worldPoint)); }
    Vec3 screenToWorld(Vec2 screen) const { return canvasToWorld(screenToCanvas(screen)); }

    // The size the children are laid out for (size() until the first layout).
    Vec2 layoutSize() const;
    // Keeps anchored children in place when the canvas size changes (a resized window).
    void refreshLayout();
    void onCreate() override;
    void onLateUpdate() override;

private:
    Vec2 laidOutSize_{-1.0f, -1.0f};
};

}  // namespace engine
