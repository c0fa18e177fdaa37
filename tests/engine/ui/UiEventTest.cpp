#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DragReceiver.h"
#include "engine/ui/Image.h"
#include "engine/ui/PositionConstraint.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Snapping.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiRect.h"
#include "tests/support/TestInput.h"
#include "tests/support/TestWorld.h"

namespace ui_event_test {

using engine::Canvas;
using engine::UiRect;
using engine::Vec2;
using testsupport::TestWorld;

// The screen is 540 x 960 pixels, so a canvas unit is half a pixel; the screen centre is
// (270, 480) and an element centred on the canvas with size 200 x 100 covers 220..320 x 455..505.
class UiEventTest : public ::testing::Test {
protected:
    // The object is created detached and attached last, so its rectangle is already placed and
    // sized when it joins the canvas. UiRect is added before T, so T finds it there. Without a
    // parent, the element goes under the shared canvas.
    template <class T>
    T& element(const char* name, Vec2 anchored, Vec2 size, engine::GameObject* parent = nullptr) {
        auto& object = w->createDetached(name);
        auto& r = object.AddComponent<UiRect>();
        r.anchoredPosition = anchored;
        r.size = size;
        T& t = object.AddComponent<T>();
        w->attach(object, parent ? parent : &canvas.gameObject());
        return t;
    }
    engine::UiButton& button(const char* name, Vec2 anchored = {}, Vec2 size = {200, 100}) {
        auto& b = element<engine::UiButton>(name, anchored, size);
        // The lambda keeps the name pointer and not a copy of the text, so names must outlive the
        // button, as string literals do.
        b.onClick.addListener([this, name] { clicks.push_back(name); });
        return b;
    }
    engine::UiEventSystem& events() { return w->service<engine::UiEventSystem>(); }
    // Must stay declared before canvas, which is created through it.
    TestWorld w;
    Canvas& canvas = w.makeWith<Canvas>("canvas");
    std::vector<std::string> clicks;
};

TEST_F(UiEventTest, ATapClicksTheTopMostButtonUnderIt) {
    button("under");
    // 150 units are 75 px, so this button covers 295..395 across. The tap at 270 can hit only
    // "under", while 310 lies in both and goes to the one attached later.
    auto& over = button("over", {150, 0});  // overlaps the right half of "under"
    testsupport::tap(w, {270, 480});
    testsupport::tap(w, {310, 480});
    testsupport::tap(w, {100, 100});  // nothing there
    EXPECT_EQ(clicks, (std::vector<std::string>{"under", "over"}));
    clicks.clear();

    over.interactable = false;  // still covers what lies under it, but ignores the tap
    testsupport::tap(w, {310, 480});
    over.gameObject().SetActive(false);  // gone: the tap reaches the button under it
    testsupport::tap(w, {310, 480});
    // Two taps leave one entry, because the first was swallowed by the disabled button.
    EXPECT_EQ(clicks, (std::vector<std::string>{"under"}));
}

TEST_F(UiEventTest, APanelOverAButtonSwallowsTapsUnlessItLetsThemThrough) {
    button("play");
    // 1080 x 1920 units are the full 540 x 960 pixels, so even the corner point (10, 10) counts as
    // over the UI.
    auto& panel = element<engine::Image>("panel", {}, {1080, 1920});
    testsupport::tap(w, {270, 480});
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(events().isOverUi({10, 10}));
    // The panel stays active but no longer takes part in hit tests, so both the tap and isOverUi
    // see past it.
    panel.raycastTarget = false;
    testsupport::tap(w, {270, 480});
    EXPECT_EQ(clicks, (std::vector<std::string>{"play"}));
    EXPECT_FALSE(events().isOverUi({10, 10}));
}

// The touch targets a size check measures: each reachable, interactable handler once, with the
// graphics that pass their touches to it; covered or idle handlers are not targets.
TEST_F(UiEventTest, TouchTargetsAreTheAreasAFingerCanPressNow) {
    auto& play = button("play", {0, 300});  // 220..320 x 605..655 px
    element<engine::Image>("glow", {0, 60}, {100, 100}, &play.gameObject());  // 635..685 px
    auto& idle = button("idle", {0, -300});
    idle.interactable = false;
    auto& symbols = element<engine::Toggle>("symbols", {-300, 0}, {120, 120});
    const auto byName = [&] {
        std::vector<std::string> names;
        for (const auto& t : events().touchTargets()) names.push_back(t.handler->gameObject().name());
        return names;
    };
    EXPECT_EQ(byName(), (std::vector<std::string>{"play", "symbols"}));
    for (const auto& t : events().touchTargets()) {
        if (&t.handler->gameObject() == &play.gameObject()) {
            EXPECT_FLOAT_EQ(t.max.x - t.min.x, 100.0f);
            EXPECT_FLOAT_EQ(t.min.y, 605.0f);
            EXPECT_FLOAT_EQ(t.max.y, 685.0f);  // the child graphic's touches reach the button
        } else {
            EXPECT_EQ(&t.handler->gameObject(), &symbols.gameObject());
            EXPECT_FLOAT_EQ(t.max.x - t.min.x, 60.0f);
        }
    }
    element<engine::Image>("panel", {0, 300}, {400, 300});  // drawn over play: no longer a target
    EXPECT_EQ(byName(), (std::vector<std::string>{"symbols"}));
}

TEST_F(UiEventTest, APressThatMovesAwayIsNoClickAndThePressIsVisibleMeanwhile) {
    auto& play = button("play");
    // press() leaves the finger down, so the pressed state can be read before the release. The
    // finger it uses is number 0.
    testsupport::press(w, {270, 480});
    EXPECT_TRUE(play.isPressed());
    EXPECT_EQ(play.currentTint(), play.pressedColor);
    EXPECT_TRUE(events().isPointerOverUi());
    EXPECT_TRUE(events().isFingerOnUi(0));
    testsupport::moveTouch(w, {300, 480});  // 30 px: past the drag threshold, still on the button
    testsupport::release(w, {300, 480});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(play.isPressed());

    testsupport::press(w, {270, 480});
    // 4 px stays below the drag threshold that the 30 px move above passed, so the release still
    // clicks.
    testsupport::moveTouch(w, {274, 480});  // a small wobble stays a tap
    testsupport::release(w, {274, 480});
    EXPECT_EQ(clicks, (std::vector<std::string>{"play"}));

    // Two fingers on two buttons in one frame press both.
    button("other", {0, 300});
    events();
    // Both touches are injected before a single step, so they arrive in the same frame. The
    // different finger ids keep the two presses apart, and each release has to find its own
    // button.
    testsupport::input(w).injectTouch(1, engine::TouchPhase::Began, {270, 480});
    testsupport::input(w).injectTouch(2, engine::TouchPhase::Began, {270, 630});
    w.step();
    testsupport::input(w).injectTouch(1, engine::TouchPhase::Ended, {270, 480});
    testsupport::input(w).injectTouch(2, engine::TouchPhase::Ended, {270, 630});
    w.step();
    // The first "play" is left from the wobble tap, as the list was not cleared.
    EXPECT_EQ(clicks, (std::vector<std::string>{"play", "play", "other"}));
}

TEST_F(UiEventTest, SliderFollowsThePressAndDragAndReportsChanges) {
    auto& slider = element<engine::Slider>("volume", {}, {400, 40});  // 170..370 px across
    slider.minValue = 0;
    slider.maxValue = 100;
    slider.wholeNumbers = true;
    std::vector<float> reported;
    // std::get throws if the event carries another type, so this also checks that sliders report a
    // float.
    slider.onValueChanged.addListener([&](const engine::EventArgument& a) { reported.push_back(std::get<float>(a)); });

    // (320 - 170) / 200 is 0.75 of the range, so the press alone already sets 75, before the
    // finger moves.
    testsupport::press(w, {320, 480});
    EXPECT_EQ(slider.value, 75.0f);
    testsupport::moveTouch(w, {345.3f, 480});  // 87.65 rounds to 88
    // The position is limited to the end of the track, giving 100 and not 165. The release at the
    // same place adds no report.
    testsupport::moveTouch(w, {500, 480});     // past the end
    testsupport::release(w, {500, 480});
    EXPECT_EQ(slider.value, 100.0f);
    EXPECT_EQ(reported, (std::vector<float>{75, 88, 100}));

    slider.setValue(100);  // unchanged: no report
    // Changes the value silently, so the next call has something to change: -5 is limited to 0,
    // which differs from 20 and makes the fourth report.
    slider.setValueWithoutNotify(20);
    slider.setValue(-5);
    EXPECT_EQ(slider.value, 0.0f);
    EXPECT_EQ(reported.size(), 4u);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.0f);

    slider.direction = engine::SliderDirection::BottomToTop;  // 40 units tall: 470..490 px
    // 485 is 15 of 20 px up, which gives 75. The x of 200 would give 15 if the slider still
    // measured sideways.
    testsupport::tap(w, {200, 485});
    EXPECT_EQ(slider.value, 75.0f);
}

TEST_F(UiEventTest, ToggleFlipsOnTapShowsItsMarkAndReportsTheState) {
    auto& mark = w.make("mark");
    auto& toggle = element<engine::Toggle>("fps", {}, {100, 100});
    toggle.checkmark.reset(&mark);
    std::vector<bool> reported;
    toggle.onValueChanged.addListener([&](const engine::EventArgument& a) { reported.push_back(std::get<bool>(a)); });
    // Begins from a known off state. The mark has to follow although listeners are not told, which
    // the empty start of the reported list confirms.
    toggle.setIsOnWithoutNotify(false);
    EXPECT_FALSE(mark.activeSelf());
    testsupport::tap(w, {270, 480});
    EXPECT_TRUE(toggle.isOn);
    EXPECT_TRUE(mark.activeSelf());
    testsupport::tap(w, {270, 480});
    // The second tap has already switched it off, so the list must stay at two entries.
    toggle.setIsOn(false);  // already off: no report
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    EXPECT_FALSE(mark.activeSelf());
}

// A drag handle kept between 0 and 150 canvas units and snapped to a 100-unit grid.
TEST_F(UiEventTest, DraggedHandleFollowsTheFingerThenSnapsInsideItsLimits) {
    auto& handle = element<engine::DragReceiver>("handle", {}, {100, 100});
    // Lets the receiver move its own rectangle; the two components added below then limit and snap
    // that movement.
    handle.moveObject = true;
    auto& limits = handle.gameObject().AddComponent<engine::PositionConstraint>();
    limits.space = engine::ConstraintSpace::Anchored;
    limits.constrainX = true;
    limits.minX = 0;
    limits.maxX = 150;
    auto& snap = handle.gameObject().AddComponent<engine::Snapping>();
    snap.space = engine::ConstraintSpace::Anchored;
    snap.interval = {100, 0};
    // The handle covers half of the remaining distance in a frame: released at 150, it goes to 125
    // first and approaches 100 from there.
    snap.settle = 0.5f;
    int begun = 0, dragged = 0, ended = 0;
    handle.onBeginDrag.addListener([&] { ++begun; });
    handle.onDrag.addListener([&] { ++dragged; });
    handle.onEndDrag.addListener([&] { ++ended; });
    auto* rect = handle.GetComponent<UiRect>();

    testsupport::press(w, {270, 480});
    // The offset is measured from the press point and not from where the threshold was passed, so
    // 30 px give the full 60 units.
    testsupport::moveTouch(w, {300, 480});  // +60 units: past the threshold, the drag begins
    EXPECT_TRUE(handle.isDragging());
    EXPECT_NEAR(rect->getAnchoredPosition().x, 60.0f, 1e-3f) << "no jump by the threshold";
    testsupport::moveTouch(w, {340, 480});  // +140
    EXPECT_NEAR(rect->getAnchoredPosition().x, 140.0f, 1e-3f) << "not snapped while dragged";
    // 230 px are 460 units, far past maxX, so the limit has to apply during the drag and not just
    // after the release.
    testsupport::moveTouch(w, {500, 480});  // +460, held at the limit
    EXPECT_NEAR(rect->getAnchoredPosition().x, 150.0f, 1e-3f);
    testsupport::release(w, {500, 480});
    EXPECT_FALSE(handle.isDragging());
    EXPECT_NEAR(rect->getAnchoredPosition().x, 125.0f, 1e-3f) << "settling halfway a frame toward 100";
    // The 25 units left, halved twenty times, fall to about 0.00002, which is within what
    // EXPECT_FLOAT_EQ accepts near 100.
    w.step(20);
    EXPECT_FLOAT_EQ(rect->getAnchoredPosition().x, 100.0f) << "the grid point inside the limits, not 200";
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(dragged, 3) << "one per move, the first in the frame the drag began";
    EXPECT_EQ(ended, 1);
}

TEST_F(UiEventTest, WorldSpaceCanvasesUseTheBoardProjectionAndOverlaysDrawOverThem) {
    // The default projection: a 10-unit-tall view centred on the origin, 96 px per unit.
    auto& board = w.makeWith<Canvas>("board canvas");
    board.renderMode = engine::CanvasMode::WorldSpace;
    board.referenceResolution = {200, 200};
    board.transform().localPosition = {-1, -1, 0};
    board.transform().localScale = {0.01f, 0.01f, 1};  // covers -1..1 on both axes
    // Built by hand like element() does it, but without setting a size, so the button keeps the
    // rectangle's default one.
    auto& object = w->createDetached("handle");
    object.AddComponent<UiRect>();  // 100 x 100 units in the middle: -0.5..0.5 in the world
    auto& onBoard = object.AddComponent<engine::UiButton>();
    onBoard.onClick.addListener([this] { clicks.push_back("board"); });
    w->attach(object, &board.gameObject());

    testsupport::tap(w, {270 + 40, 480});  // 0.42 units right of the centre
    testsupport::tap(w, {270 + 60, 480});  // 0.63: outside
    EXPECT_EQ(clicks, (std::vector<std::string>{"board"}));

    // Replaces both directions together so that they stay inverses of each other. At 100 px per
    // unit from the corner, (20, 20) becomes (0.2, 0.2), inside the button. The default projection
    // would put it near (-2.6, -4.8), far outside.
    events().screenToWorld = [](Vec2 s) { return engine::Vec3{s.x / 100.0f, s.y / 100.0f, 0}; };
    events().worldToScreen = [](engine::Vec3 p) { return Vec2{p.x * 100.0f, p.y * 100.0f}; };
    EXPECT_EQ(events().handlerAt({20, 20}), &onBoard) << "a camera set by the application";

    button("overlay", {}, {40, 40});  // screen-space, over the middle of the screen
    // Puts the world origin back at the screen centre, so the tap lies on both the board button
    // and the overlay and the drawing order has to decide.
    events().screenToWorld = [](Vec2 s) { return engine::Vec3{(s.x - 270) / 96.0f, (s.y - 480) / 96.0f, 0}; };
    testsupport::tap(w, {270, 480});
    EXPECT_EQ(clicks.back(), "overlay");
}

}  // namespace ui_event_test
