/*
 * Turns the touches of a frame into calls on interface elements. Enabled elements register in a
 * shared list; a hit test picks the one drawn last under a point, and a climb up its parents finds
 * the handler that gets the touch. A press record per finger then carries the state from landing
 * through movement to release, deciding between drag and click. Presses hold handles instead of
 * pointers and resolve them again before use, because a hook may disable or destroy a handler
 * midway. Layout must be refreshed before hit testing, which the frame step does before it looks
 * at any touch.
 */
#include "engine/ui/UiEventSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiPointerHandler.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {

// Half the height, in world units, of the view the default projections assume; the half width
// follows from the screen's aspect.
constexpr float kDefaultHalfHeight = 5.0f;

// Draw order of an element: overlay canvases over world-space ones, then sorting order, then
// depth-first place under its canvas.
struct DrawKey {
    // 1 for a screen-space canvas, 0 for a world-space one or for an element with no canvas.
    int overlay = 0;
    int sortingOrder = 0;
    // Separates canvases of equal sorting order, so that their elements are not interleaved by
    // comparing paths from different trees.
    uint64_t canvasId = 0;
    // Sibling indices from below the canvas down to the element. Compared lexicographically,
    // {0,2,1} is over its parent {0,2}, and {0,3} is over both.
    std::vector<size_t> path;
};

// Found by a linear scan of the parent's children; a root object gets 0.
size_t siblingIndex(const GameObject& object) {
    const GameObject* parent = object.parent();
    if (!parent) return 0;
    for (size_t i = 0; i < parent->childCount(); ++i)
        if (parent->child(i) == &object) return i;
    return 0;
}

DrawKey keyOf(const GameObject& object, const Canvas* canvas) {
    DrawKey key;
    if (canvas) {
        key.overlay = canvas->renderMode == CanvasMode::ScreenSpace ? 1 : 0;
        key.sortingOrder = canvas->sortingOrder;
        key.canvasId = canvas->instanceId();
    }
    // Stops before the canvas object, so an element on that object has an empty path and lies
    // under everything below it. Without a canvas the climb goes on to the root.
    for (const GameObject* o = &object; o && (!canvas || o != &canvas->gameObject()); o = o->parent())
        key.path.push_back(siblingIndex(*o));
    // The indices were gathered from the element upwards, but the comparison must start at the
    // top.
    std::reverse(key.path.begin(), key.path.end());
    return key;
}

// True when `a` is drawn after (over) `b`.
bool drawnOver(const DrawKey& a, const DrawKey& b) {
    if (a.overlay != b.overlay) return a.overlay > b.overlay;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.canvasId != b.canvasId) return a.canvasId > b.canvasId;
    return a.path > b.path;  // a descendant (longer path, same prefix) and later siblings draw over
}

// Only graphics can opt out, through raycastTarget; any other registered element blocks while it
// is enabled.
bool blocksTouches(const Component& element) {
    if (!element.isActiveAndEnabled()) return false;
    if (element.type().isA(UiGraphic::staticType())) return static_cast<const UiGraphic&>(element).raycastTarget;
    return true;
}

// Gives nullptr for a handle that no longer resolves and for a disabled handler, so callers need
// one check for both.
UiPointerHandler* handlerOf(ObjectHandle handle) {
    Object* object = Object::resolve(handle);
    auto* handler = static_cast<UiPointerHandler*>(object);
    return handler && handler->isActiveAndEnabled() ? handler : nullptr;
}

}  // namespace

UiEventSystem::UiEventSystem(World& world) : world_(world) {
    world.service<Input>();  // installed first, so this frame's touches are ready for us
    // Reads the Screen on each call, so a resize is followed. With a height of 1920, y = 1440
    // gives (1.5 - 1) * 5 = 2.5 world units; worldToScreen turns 2.5 back into 1440.
    screenToWorld = [&world](Vec2 screen) {
        const Screen& s = world.service<Screen>();
        // At least 1, so a screen without a size does not cause a division by zero.
        const float w = static_cast<float>(std::max(s.width, 1)), h = static_cast<float>(std::max(s.height, 1));
        return Vec3{(screen.x / w * 2.0f - 1.0f) * kDefaultHalfHeight * s.aspect(),
                    (screen.y / h * 2.0f - 1.0f) * kDefaultHalfHeight, 0.0f};
    };
    worldToScreen = [&world](Vec3 point) {
        const Screen& s = world.service<Screen>();
        const float halfWidth = kDefaultHalfHeight * s.aspect();
        return Vec2{(point.x / halfWidth + 1.0f) * 0.5f * static_cast<float>(s.width),
                    (point.y / kDefaultHalfHeight + 1.0f) * 0.5f * static_cast<float>(s.height)};
    };
}

void UiEventSystem::add(Component& element) {
    if (std::find(elements_.begin(), elements_.end(), &element) == elements_.end()) elements_.push_back(&element);
}

// The list does not own its elements and the hit test dereferences them, so an element must be
// removed before it is destroyed.
void UiEventSystem::remove(Component& element) {
    elements_.erase(std::remove(elements_.begin(), elements_.end(), &element), elements_.end());
}

Component* UiEventSystem::raycast(Vec2 screen) const {
    Component* best = nullptr;
    DrawKey bestKey;
    for (Component* element : elements_) {
        if (!blocksTouches(*element)) continue;
        const UiRect* rect = element->GetComponent<UiRect>();
        if (!rect || !rect->containsScreenPoint(screen)) continue;
        DrawKey key = keyOf(element->gameObject(), rect->canvas());
        // The comparison is strict: elements with equal keys, such as two on one object, resolve
        // to the one registered first.
        if (!best || drawnOver(key, bestKey)) {
            best = element;
            bestKey = std::move(key);
        }
    }
    return best;
}

UiPointerHandler* UiEventSystem::handlerAt(Vec2 screen) const {
    Component* hit = raycast(screen);
    return hit ? handlerOver(*hit) : nullptr;
}

// Does not look at `interactable`: a handler that is switched off still stops the climb, so the
// touch does not fall through to a parent.
UiPointerHandler* UiEventSystem::handlerOver(const Component& hit) {
    for (const GameObject* o = &hit.gameObject(); o; o = o->parent()) {
        for (const auto& component : o->components()) {
            if (!component || !component->isActiveAndEnabled()) continue;
            if (component->type().isA(UiPointerHandler::staticType())) return static_cast<UiPointerHandler*>(component.get());
        }
        // Tested after the components, so a handler on the canvas object itself is still found.
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

std::vector<UiEventSystem::TouchTarget> UiEventSystem::touchTargets() const {
    std::vector<TouchTarget> targets;
    for (Component* element : elements_) {
        if (!blocksTouches(*element)) continue;
        const UiRect* rect = element->GetComponent<UiRect>();
        UiPointerHandler* handler = rect ? handlerOver(*element) : nullptr;
        if (!handler || !handler->interactable) continue;
        if (Canvas* canvas = rect->canvas()) canvas->refreshLayout();
        Vec2 corners[4];
        rect->screenCorners(corners);
        // A turned rectangle has no fixed lowest corner, so the upright box is built from all
        // four.
        Vec2 low = corners[0], high = corners[0];
        for (const Vec2& c : corners) {
            low = {std::min(low.x, c.x), std::min(low.y, c.y)};
            high = {std::max(high.x, c.x), std::max(high.y, c.y)};
        }
        auto it = std::find_if(targets.begin(), targets.end(), [&](const TouchTarget& t) { return t.handler == handler; });
        if (it == targets.end()) {
            targets.push_back({handler, low, high});
        } else {
            // Grows the handler's box over another of its elements: (100,100)-(200,150) joined
            // with (180,90)-(300,140) becomes (100,90)-(300,150), whose centre (200,120) is then
            // tested for cover.
            it->min = {std::min(it->min.x, low.x), std::min(it->min.y, low.y)};
            it->max = {std::max(it->max.x, high.x), std::max(it->max.y, high.y)};
        }
    }
    // A handler covered where its area's centre is (a panel over the map, say) is not a target.
    targets.erase(std::remove_if(targets.begin(), targets.end(),
                                 [&](const TouchTarget& t) { return handlerAt((t.min + t.max) * 0.5f) != t.handler; }),
                  targets.end());
    return targets;
}

bool UiEventSystem::isPointerOverUi() const {
    const Input* input = world_.findService<Input>();
    return input && isOverUi(input->pointerPosition());
}

// Answers by where the press began, so it stays true when the finger slides off the interface,
// until release.
bool UiEventSystem::isFingerOnUi(int fingerId) const {
    for (const Press& press : presses_)
        if (press.fingerId == fingerId) return press.onUi;
    return false;
}

void UiEventSystem::onFrameBegin(World& world) {
    const Input& input = world.service<Input>();
    if (input.touches().empty()) return;
    // Touches are judged against the layout of this moment, not last frame's (a canvas may
    // have been resized or switched to world space since its last onLateUpdate).
    for (Component* element : elements_)
        if (const UiRect* rect = element->GetComponent<UiRect>())
            if (Canvas* canvas = rect->canvas()) canvas->refreshLayout();
    for (const Touch& touch : input.touches()) {
        if (touch.phase == TouchPhase::Began) {
            begin(touch.fingerId, touch.position);
            continue;
        }
        auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == touch.fingerId; });
        // A finger with no recorded press, for instance after a scene unload cleared them, is
        // ignored until it lands again.
        if (it == presses_.end()) continue;
        if (touch.phase == TouchPhase::Moved) {
            move(*it, touch.position);
        } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled) {
            // Copied and erased first, so the record is already gone when the release hooks run.
            Press press = *it;
            presses_.erase(it);
            end(press, touch.position, touch.phase == TouchPhase::Cancelled);
        }
    }
}

// Presses are dropped without calling handlePointerUp or handleEndDrag.
void UiEventSystem::onSceneUnloading(World&) { presses_.clear(); }

void UiEventSystem::begin(int fingerId, Vec2 position) {
    // A finger that lands again without having been released ends its old press first.
    presses_.erase(std::remove_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == fingerId; }),
                   presses_.end());
    Press press;
    press.fingerId = fingerId;
    press.pressPosition = press.lastPosition = position;
    // Recorded even when no handler is found, so a bare graphic still claims the finger.
    press.onUi = raycast(position) != nullptr;
    UiPointerHandler* handler = press.onUi ? handlerAt(position) : nullptr;
    if (handler && handler->interactable) press.pressed = handler->handle();
    // Stored before the handler is called, so isFingerOnUi already answers for this finger inside
    // the hook.
    presses_.push_back(press);
    if (handler && handler->interactable) {
        // A count, not a flag, because several fingers can press one handler at once.
        ++handler->pressCount_;
        handler->handlePointerDown({fingerId, position, {}, position});
    }
}

void UiEventSystem::move(Press& press, Vec2 position) {
    // Built before lastPosition is overwritten, since the delta is measured from it.
    const PointerEventData data{press.fingerId, position, position - press.lastPosition, press.pressPosition};
    press.lastPosition = position;
    if (!press.dragging) {
        UiPointerHandler* pressed = handlerOf(press.pressed);
        if (!pressed) return;
        const float dpi = world_.service<Screen>().dpi;
        // At 320 dpi the default 10 becomes 20 pixels, and a move of (12,16), exactly 20 long,
        // starts the drag. An unknown dpi of 0 leaves it unscaled.
        const float threshold = dragThreshold * (dpi > 0.0f ? dpi / 160.0f : 1.0f);
        if ((position - press.pressPosition).sqrMagnitude() < threshold * threshold) return;
        UiPointerHandler* target = nullptr;
        // The drag goes to the nearest handler that accepts one, which may be a parent of the
        // pressed one. Unlike handlerOver, this climb does not stop at the canvas.
        for (GameObject* o = &pressed->gameObject(); o && !target; o = o->parent()) {
            for (const auto& component : o->components()) {
                if (!component || !component->isActiveAndEnabled()) continue;
                if (!component->type().isA(UiPointerHandler::staticType())) continue;
                auto* candidate = static_cast<UiPointerHandler*>(component.get());
                if (candidate->acceptsDrag() && candidate->interactable) {
                    target = candidate;
                    break;
                }
            }
        }
        press.dragging = true;  // a moved press is no longer a click, even with no one to drag
        if (!target) return;
        press.dragged = target->handle();
        // The delta here covers the whole way from the press, while the handleDrag that follows in
        // the same call gets only the last step: moves to 8 and then 15 pixels give 15 here and 7
        // there.
        target->handleBeginDrag({press.fingerId, position, position - press.pressPosition, press.pressPosition});
    }
    if (UiPointerHandler* dragged = handlerOf(press.dragged)) dragged->handleDrag(data);
}

void UiEventSystem::end(Press& press, Vec2 position, bool cancelled) {
    // A release at a new position counts as movement first, so it can still start a drag and rule
    // out the click.
    if (!(position == press.lastPosition)) move(press, position);
    const PointerEventData data{press.fingerId, position, {}, press.pressPosition};
    if (press.dragging)
        if (UiPointerHandler* dragged = handlerOf(press.dragged)) dragged->handleEndDrag(data);
    UiPointerHandler* pressed = handlerOf(press.pressed);
    if (!pressed) return;
    pressed->pressCount_ = std::max(0, pressed->pressCount_ - 1);
    pressed->handlePointerUp(data);
    // A click needs an uncancelled release, no drag, and the same handler still topmost under the
    // finger.
    if (!cancelled && !press.dragging && pressed->interactable && handlerOf(press.pressed) == pressed &&
        handlerAt(position) == pressed)
        pressed->handleClick(data);
}

}  // namespace engine
