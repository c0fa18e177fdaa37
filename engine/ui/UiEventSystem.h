#pragma once
// Hands touches to interface elements (see UiPointerHandler.h) and answers "is this point over
// the UI?". It reads this frame's Input in onFrameBegin, so handlers run before components'
// onUpdate; it is created on first use (an element being enabled creates it) and makes sure
// Input runs before it.
//
// Which element is under a point: among enabled handlers and graphics with raycastTarget whose
// UiRect contains the point, the one drawn last — screen-space canvases over world-space ones,
// then higher Canvas::sortingOrder, then later in the canvas's hierarchy (depth first). The
// touch goes to the nearest UiPointerHandler on that object or above it; a graphic with no
// handler above it swallows the touch.
//
// World-space canvases need the board camera's projection; `screenToWorld` / `worldToScreen`
// default to an orthographic view 10 units tall centred on the origin (a camera that has not
// moved) until the application points them at its camera.
#include <functional>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/object/Object.h"
#include "engine/object/WorldService.h"

namespace engine {

class Component;
class UiPointerHandler;

class UiEventSystem final : public WorldService {
public:
    explicit UiEventSystem(World& world);

    // Movement in pixels (at 160 dpi; scaled with the screen's dpi) before a press becomes a drag.
    float dragThreshold = 10.0f;
    std::function<Vec3(Vec2)> screenToWorld;
    std::function<Vec2(Vec3)> worldToScreen;

    // The top-most element under the point (a handler or a graphic), or nullptr.
    Component* raycast(Vec2 screen) const;
    bool isOverUi(Vec2 screen) const { return raycast(screen) != nullptr; }
    // The primary pointer (mouse or first finger) is over the UI.
    bool isPointerOverUi() const;
    // The handler a press at this point would reach (nullptr when nothing or a bare graphic).
    UiPointerHandler* handlerAt(Vec2 screen) const;
    // The finger's press began on the UI (it is pressing an element or a blocking graphic).
    bool isFingerOnUi(int fingerId) const;

    // Where a finger can press each active, interactable handler: the screen box (pixels, from
    // the bottom-left) around the rectangles of the elements whose touches reach it — its own
    // and those of the graphics it holds. One covered at that box's centre by another element is
    // left out. For checks that every target takes a finger.
    struct TouchTarget {
        UiPointerHandler* handler = nullptr;
        Vec2 min;
        Vec2 max;
    };
    std::vector<TouchTarget> touchTargets() const;

    void onFrameBegin(World& world) override;
    void onSceneUnloading(World& world) override;

    // Elements register while enabled.
    void add(Component& element);
    void remove(Component& element);

private:
    struct Press {
        int fingerId = 0;
        ObjectHandle pressed;   // handler that got the press (may be empty: a bare graphic)
        ObjectHandle dragged;   // handler receiving the drag
        Vec2 pressPosition;
        Vec2 lastPosition;
        bool dragging = false;
        bool onUi = false;      // the press landed on an element or a blocking graphic
    };
    // The nearest enabled handler on the element's object or above it, up to its canvas.
    static UiPointerHandler* handlerOver(const Component& element);
    void begin(int fingerId, Vec2 position);
    void move(Press& press, Vec2 position);
    void end(Press& press, Vec2 position, bool cancelled);

    World& world_;
    std::vector<Component*> elements_;
    std::vector<Press> presses_;
};

}  // namespace engine
