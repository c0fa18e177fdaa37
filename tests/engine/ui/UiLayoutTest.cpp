/*
 * Checks the numbers that canvas scaling, anchored layout and line stretching produce, in small
 * worlds built in code. The canvas cases set a screen size and compare the scale, the canvas size
 * and a screen-to-canvas round trip. The layout tests share a fixture with one canvas; they read
 * positions in canvas units from the transforms and in pixels from the screen corners, before and
 * after a resize. A new screen size or moved line targets take effect when the world steps, so
 * those checks come after a step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Screen.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LineStretcher.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "tests/support/TestWorld.h"

namespace ui_layout_test {

using engine::Canvas;
using engine::CanvasScaleMode;
using engine::Screen;
using engine::UiRect;
using engine::Vec2;
using engine::Vec3;
using testsupport::TestWorld;

void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST(CanvasScale, FollowsTheScreenFromThePortraitReference) {
    struct Case {
        int width, height;
        float match;
        float scale;
        Vec2 size;
        CanvasScaleMode mode = CanvasScaleMode::MatchWidthOrHeight;
    };
    // The canvas size is the screen divided by the scale. For 2160 x 1920 the ratios to the 1080 x
    // 1920 reference are 2 and 1, so an even blend gives sqrt(2 * 1) = 1.414 and a width of 2160 /
    // 1.414 = 1527.35. FitInside takes the smaller ratio: 1600 x 900 gives 1.48 and 0.469, hence
    // 900 / 1920 = 0.46875.
    const Case cases[] = {
        {540, 960, 0.5f, 0.5f, {1080, 1920}},
        {1080, 1920, 0.5f, 1.0f, {1080, 1920}},
        {1080, 1080, 0.0f, 1.0f, {1080, 1080}},      // match the width
        {1080, 1080, 1.0f, 0.5625f, {1920, 1920}},   // match the height
        {2160, 1920, 0.5f, 1.4142135f, {1527.35f, 1357.65f}},  // geometric blend of 2 and 1
        // Fitting inside keeps the whole reference on screen: the height of a wide screen, the
        // width of a narrow one, whatever the blend says.
        {1600, 900, 0.5f, 0.46875f, {3413.33f, 1920}, CanvasScaleMode::FitInside},
        {600, 1400, 0.5f, 0.5555556f, {1080, 2520}, CanvasScaleMode::FitInside},
    };
    for (const Case& c : cases) {
        TestWorld w;
        w->service<Screen>().width = c.width;
        w->service<Screen>().height = c.height;
        auto& canvas = w.makeWith<Canvas>("canvas");
        canvas.matchWidthOrHeight = c.match;
        canvas.scaleMode = c.mode;
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f) << c.width << "x" << c.height;
        EXPECT_NEAR(canvas.size().x, c.size.x, 0.05f) << c.width << "x" << c.height;
        EXPECT_NEAR(canvas.size().y, c.size.y, 0.05f) << c.width << "x" << c.height;
        expectNear(canvas.canvasToScreen(canvas.screenToCanvas({123, 45})), {123, 45}, "round trip");
    }
}

class UiLayoutTest : public ::testing::Test {
protected:
    UiRect& rect(const char* name, engine::GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                 Vec2 anchored, Vec2 size) {
        // The object stays detached until its fields are set, so the first layout on attaching
        // already sees the anchors, pivot and size.
        auto& object = w->createDetached(name);
        auto& r = object.AddComponent<UiRect>();
        r.anchorMin = anchorMin;
        r.anchorMax = anchorMax;
        r.pivot = pivot;
        r.anchoredPosition = anchored;
        r.size = size;
        w->attach(object, parent);
        return r;
    }
    TestWorld w;  // 540 x 960: half a pixel per canvas unit
    // Must stay declared after w, because its initialiser creates the canvas in that world.
    Canvas& canvas = w.makeWith<Canvas>("canvas");
};

TEST_F(UiLayoutTest, AnchorsPivotAndStretchPlaceElementsAndSurviveAResize) {
    auto& corner = rect("corner", &canvas.gameObject(), {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 50});
    auto& panel = rect("panel", &canvas.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
    auto& inner = rect("inner", &panel.gameObject(), {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50});

    expectNear(corner.transform().localPosition.xy(), {1060, 1900}, "pinned to the top-right");
    // On a stretched axis the size is added to the span between the anchors: 1080 - 40 = 1040 and
    // 1920 - 40 = 1880.
    expectNear(panel.rectSize(), {1040, 1880}, "stretched with the canvas");
    Vec2 screen[4];
    // The pivot (1, 1) sits at (1060, 1900), so the 100 x 50 rect starts at (960, 1850) and the
    // scale of 0.5 turns that into pixel (480, 925).
    corner.screenCorners(screen);
    expectNear(screen[0], {480, 925}, "bottom-left corner in pixels");
    expectNear(screen[2], {530, 950}, "top-right corner in pixels");
    // The panel's bottom-left is at (20, 20) and the child adds (10, 10), giving canvas (30, 30)
    // or pixel (15, 15). Its 50 units cover 25 pixels, so it ends at 40: x = 20 is inside and x =
    // 45 outside.
    inner.screenCorners(screen);
    expectNear(screen[0], {15, 15}, "child of a stretched parent, from its bottom-left");
    EXPECT_TRUE(inner.containsScreenPoint({20, 20}));
    EXPECT_FALSE(inner.containsScreenPoint({45, 20}));

    // A tween or a drag moves the transform; the anchored position follows it.
    corner.transform().localPosition.x -= 30;
    expectNear(corner.getAnchoredPosition(), {-50, -20}, "read back from the transform");

    // Never shown yet, so never laid out: a resize must not take its unplaced transform for its place.
    auto& hiddenObject = w->createDetached("hidden");
    auto& hidden = hiddenObject.AddComponent<UiRect>();
    hidden.anchorMin = hidden.anchorMax = hidden.pivot = {0, 0};
    hidden.anchoredPosition = {20, 88};
    hiddenObject.SetActive(false);
    w->attach(hiddenObject, &canvas.gameObject());

    // The ratios are now 1 and 0.5625; their even blend is 0.75, and 1080 / 0.75 = 1440.
    w->service<Screen>().width = 1080;
    w->service<Screen>().height = 1080;  // canvas becomes 1440 x 1440
    w.step();
    hiddenObject.SetActive(true);
    expectNear(hidden.transform().localPosition.xy(), {20, 88}, "shown after the resize, at its authored place");
    expectNear(corner.transform().localPosition.xy(), {1390, 1420}, "still 50 and 20 units from the corner");
    expectNear(panel.rectSize(), {1400, 1400}, "stretched again");
    expectNear(inner.getAnchoredPosition(), {10, 10}, "nested element kept its place");
}

TEST_F(UiLayoutTest, InterfaceGraphicsTakeAlphaTweens) {
    auto& label = rect("label", &canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 100});
    auto& text = label.gameObject().AddComponent<engine::Text>();
    w->service<engine::TweenManager>().alpha(label.gameObject(), 0.0f, 0.1f);
    w.step(6);
    // An exact comparison: within its six steps the tween must land on its end value, not just
    // come close to it.
    EXPECT_EQ(text.color.a, 0.0f);
}

TEST(LineStretcher, CoversTheLineBetweenItsEnds) {
    TestWorld w;
    auto& parent = w.make("rail");
    // A scaled parent shows that length and width are meant in world units: the checks read
    // lossyScale, which includes the parent's factor of 2.
    parent.transform().localScale = {2, 2, 1};
    auto& line = w.makeWith<engine::LineStretcher>("line", &parent);
    line.spriteLength = 0.5f;
    line.setPoints({0, 0, 0}, {2, 2, 0}, 0.5f);
    const auto& t = line.transform();
    expectNear(t.position().xy(), {1, 1}, "midpoint");
    EXPECT_NEAR(t.eulerAngles().z, 45.0f, 1e-4f);
    EXPECT_NEAR(t.lossyScale().x * line.spriteLength, std::sqrt(8.0f), 1e-4f) << "as long as the line";
    EXPECT_NEAR(t.lossyScale().y, 0.5f, 1e-5f) << "as wide as asked";

    auto& a = w.make("a");
    auto& b = w.make("b");
    b.transform().localPosition = {0, -3, 0};
    line.startTarget.reset(&a);
    line.endTarget.reset(&b);
    w.step();
    // The angle is signed: a line pointing straight down reads -90, not 270.
    EXPECT_NEAR(line.transform().eulerAngles().z, -90.0f, 1e-4f) << "follows its targets";
}

}  // namespace ui_layout_test
