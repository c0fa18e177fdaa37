// The GL backend drawn offscreen on tiny scenes, checked pixel by pixel. Skips when this machine
// cannot make a GL ES 3 context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/ShadowCaster2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/OffscreenSurface.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace {

using namespace engine;

// Colour channels from 0 to 255. Alpha is dropped when a pixel is read.
struct Pixel {
    int r, g, b;
};

class GlBackendTest : public ::testing::Test {
protected:
    // The factor of 10 in at() follows from this height and the camera's size: 160 pixels / 16
    // units. Change one and the others must follow.
    static constexpr int kWidth = 90;
    static constexpr int kHeight = 160;

    void SetUp() override {
        std::string error;
        auto surface = OffscreenSurface::create(kWidth, kHeight, error);
        // A skip in SetUp also keeps the test body from running, so no test meets a null gl.
        if (!surface) GTEST_SKIP() << "no GL ES 3 context on this machine: " << error;
        auto backend = GlRenderBackend::create(tw.world(), std::move(surface), error);
        ASSERT_TRUE(backend) << error;
        // The backend is moved into the world, which holds it under the RenderBackend interface.
        // gl only points to it, for the calls that interface users do not need, such as reading
        // pixels back.
        gl = &tw->install<GlRenderBackend, RenderBackend>(std::move(backend));
        auto& cam = tw.makeWith<Camera>("Main Camera");
        cam.gameObject().setTag("MainCamera");
        cam.orthographicSize = 8.0f;  // 16 units tall, 9 wide: 10 pixels per unit
        cam.backgroundColor = Color{0.0f, 0.0f, 0.2f, 1.0f};
    }

    // Pixel at world point (x, y), after one frame.
    Pixel at(float x, float y) {
        // The world origin is the middle of the image: (-4, 6) becomes column 45 - 40 = 5 and row
        // 80 - 60 = 20. Points must lie inside the view, with x from -4.5 to just under 4.5 and y
        // from just above -8 to 8, because the index into the pixels is not checked. Nothing is
        // drawn here, so a test steps the world first.
        const int px = static_cast<int>(kWidth / 2 + x * 10.0f);
        const int py = static_cast<int>(kHeight / 2 - y * 10.0f);  // rows run top to bottom
        return atPixel(px, py);
    }
    Pixel atPixel(int px, int py) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(gl->readPixels(rgba, w, h));
        // Rows are stored one after another from the top, with four bytes per pixel.
        const size_t i = (static_cast<size_t>(py) * w + px) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }

    testsupport::TestWorld tw;
    GlRenderBackend* gl = nullptr;
};

TEST_F(GlBackendTest, SpritesDrawInSortingOrderOverTheBackground) {
    auto& red = tw.makeWith<SpriteRenderer>("red");
    red.sprite = "Disc";
    red.size = {3, 3};
    red.color = Color{1, 0, 0, 1};
    red.sortingOrder = 2;
    auto& green = tw.makeWith<SpriteRenderer>("green");
    green.size = {3, 3};
    green.color = Color{0, 1, 0, 1};
    green.sortingOrder = 1;  // created later but drawn first: the red disc covers it
    green.transform().localPosition = {1.0f, 0.0f, 0.0f};
    tw.step();

    const Pixel centre = at(0, 0);
    EXPECT_GT(centre.r, 240);
    EXPECT_LT(centre.g, 10);
    const Pixel corner = at(2.3f, 1.3f);  // inside the green square, outside the red disc
    EXPECT_GT(corner.g, 240);
    EXPECT_LT(corner.r, 10);
    const Pixel outside = at(-4, 6);
    // The background's blue of 0.2 is 0.2 * 255 = 51 as a byte.
    EXPECT_EQ(outside.b, 51);
    EXPECT_EQ(outside.r, 0);
}

TEST_F(GlBackendTest, MaterialInstanceTintsOnlyItsRenderer) {
    // The lambda is called on the spot, just to build the material and set its colour in a single
    // expression.
    tw->service<MaterialLibrary>().define([] {
        Material m("Blue");
        m.setColor(Material::kBaseColor, Color{0, 0, 1, 1});
        return m;
    }());
    auto& a = tw.makeWith<SpriteRenderer>("a");
    a.materialName = "Blue";
    a.transform().localPosition = {-2, 0, 0};
    auto& b = tw.makeWith<SpriteRenderer>("b");
    b.materialName = "Blue";
    b.transform().localPosition = {2, 0, 0};
    // material() gives b an instance of its own. If this changed the shared "Blue" instead, the
    // left sprite would turn yellow as well.
    b.material()->setColor(Material::kBaseColor, Color{1, 1, 0, 1});
    tw.step();

    const Pixel left = at(-2, 0), right = at(2, 0);
    EXPECT_GT(left.b, 240);
    EXPECT_LT(left.r, 10);
    EXPECT_GT(right.r, 240);
    EXPECT_GT(right.g, 240);
    EXPECT_LT(right.b, 10);
}

TEST_F(GlBackendTest, LineWidthFollowsItsMultiplier) {
    auto& line = tw.makeWith<LineRenderer>("beam");
    line.positions = {{-4, 0, 0}, {4, 0, 0}};
    line.width = 0.6f;
    line.color = Color{0, 1, 0, 1};
    // With no glow, only the line's solid part is measured. It reaches 0.3 to either side, so the
    // sample at 0.2 is still inside.
    line.glow = 0.0f;
    tw.step();
    EXPECT_GT(at(0, 0).g, 200);
    EXPECT_GT(at(0, 0.2f).g, 200);

    // A multiplier of zero has to hide the line altogether, not leave a thin one.
    line.widthMultiplier = 0.0f;
    tw.step();
    EXPECT_LT(at(0, 0).g, 10);
}

TEST_F(GlBackendTest, LineMarksStandBesideTheLineAtTheirSpacingAndShrinkWithIt) {
    auto& line = tw.makeWith<LineRenderer>("beam");
    // The pieces are 4 and 6 units long. With a phase of 1 and a spacing of 2, marks fall at 1, 3,
    // 5, 7 and 9 units along the line. The first two are on the first piece, and the third is 5 -
    // 4 = 1 unit past the corner, which puts the rest at y -1, -3 and -5.
    line.positions = {{-4, 0, 0}, {0, 0, 0}, {0, -6, 0}};
    line.width = 0.2f;
    line.glow = 0.0f;
    line.color = Color{0, 1, 0, 1};
    line.markSpacing = 2.0f;
    line.markSize = 0.6f;
    line.markOffset = 1.0f;
    line.markPhase = 1.0f;
    tw.step();
    EXPECT_LT(at(-3, 1).g, 10) << "no sprite, no marks";

    line.markSprite = "Disc";
    tw.step();
    // Every 2 units from 1 unit in, on the left of the way the line runs: above the first piece,
    // to the right of the second (which runs down), the spacing carried round the corner.
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{-3, 1}, {-1, 1}, {1, -1}, {1, -3}, {1, -5}})
        EXPECT_GT(at(x, y).g, 200) << x << "," << y;
    // Places that must stay empty: halfway between two marks on each piece, and on the other side
    // of the line.
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{-2, 1}, {-3, -1}, {1, -2}, {-1, -1}})
        EXPECT_LT(at(x, y).g, 10) << x << "," << y;

    line.widthMultiplier = 0.0f;
    tw.step();
    EXPECT_LT(at(-3, 1).g, 10) << "a faded line takes its marks with it";
}

TEST_F(GlBackendTest, BeamGlowOnlyAddsLightAndFadesOutRound) {
    auto& board = tw.makeWith<SpriteRenderer>("board");
    // The board fills the whole 9 by 16 view, so the unlit frame has one colour throughout and one
    // sample can stand for it.
    board.size = {9, 16};
    board.color = Color{0.1f, 0.12f, 0.3f, 1.0f};
    board.sortingOrder = -10;
    tw.step();
    std::vector<uint8_t> plain;
    int w = 0, h = 0;
    ASSERT_TRUE(gl->readPixels(plain, w, h));
    const Pixel panel = at(0, 0);

    // Right, then down: width 0.4 and glow 2.5 reach 1.2 from the axis.
    auto& beam = tw.makeWith<LineRenderer>("beam");
    beam.positions = {{-3, 2, 0}, {2, 2, 0}, {2, -4, 0}};
    beam.width = 0.4f;
    beam.glow = 2.5f;
    beam.color = Color{1.0f, 0.3f, 0.3f, 1.0f};
    beam.sortingOrder = 1;
    tw.step();
    std::vector<uint8_t> lit;
    ASSERT_TRUE(gl->readPixels(lit, w, h));
    // Checks every channel of every pixel. A beam blended over the board instead of added to it
    // would darken the blue where the beam has less of it.
    for (size_t i = 0; i < lit.size(); ++i)
        ASSERT_GE(lit[i], plain[i]) << "darker than the board at pixel " << i / 4 % w << "," << i / 4 / w;

    // The sample is 1.4 from the axis at y 2, and the next one is 1.3 past the end at x -3. Both
    // are more than 1.2 away, so they must match the board exactly.
    EXPECT_EQ(at(0, 3.4f).r, panel.r);  // just beyond the glow's reach, above the first piece
    EXPECT_EQ(at(-4.3f, 2).r, panel.r);  // and beyond the free end
    // Across the first piece the glow falls steadily to the board, with no step at its edge.
    int previous = 255;
    // Starts 0.3 from the axis, outside the solid half width of 0.2, so only glow is sampled.
    // Equal neighbours are allowed, because rounding to bytes can give two samples the same value.
    for (float y = 2.3f; y <= 3.2f; y += 0.1f) {
        const int r = at(0, y).r;
        EXPECT_LE(r, previous) << "y " << y;
        previous = r;
    }
    EXPECT_GT(at(0, 2.5f).r, panel.r + 40);
    EXPECT_LE(at(0, 3.15f).r, panel.r + 3);
    // The ends and the outer side of the bend glow round; the inner side of the bend is not
    // lit twice (it matches a point at the same distance from the second piece alone).
    EXPECT_GT(at(-3.6f, 2).r, panel.r + 20);
    // This point lies outside the corner at (2, 2), about 0.71 away from it.
    EXPECT_GT(at(2.5f, 2.5f).r, panel.r + 20);
    // The first point is 0.5 from both pieces, the second is 0.5 from the downward piece and 3.5
    // from the other. If the glows of both pieces were summed, the first would be clearly
    // brighter.
    EXPECT_NEAR(at(1.5f, 1.5f).r, at(1.5f, -1.5f).r, 3);
}

TEST_F(GlBackendTest, LightsAddAndFadeWithDistance) {
    auto& light = tw.makeWith<Light2D>("lamp");
    light.color = Color{1, 0, 0, 1};
    light.radius = 3.0f;
    tw.step();
    // Two samples inside the radius of 3 and one outside it. The outer one must get no red at all,
    // not just a little.
    const Pixel near = at(0.2f, 0), far = at(2.0f, 0), beyond = at(3.5f, 0);
    EXPECT_GT(near.r, far.r);
    EXPECT_GT(far.r, 0);
    EXPECT_EQ(beyond.r, 0);
    EXPECT_EQ(near.b, 51);  // additive: the background stays under the glow
}

TEST_F(GlBackendTest, LightShadowsFallBehindCastersOnTheTiersThatAllowThem) {
    auto& light = tw.makeWith<Light2D>("lamp");
    light.color = Color{1, 1, 0, 1};
    light.radius = 4.0f;
    light.shadowsEnabled = true;
    tw.makeWith<ShadowCaster2D>("pillar").transform().localPosition = {1.0f, 0.0f, 0.0f};
    // The glow just behind the caster, first with no shadows at all.
    light.shadowsEnabled = false;
    tw.step();
    // This point is in line with the lamp and the pillar, on the far side of the pillar. The next
    // sample is just as far from the lamp but off that line, so it shows whether a shadow spreads
    // where it should not.
    const int unshaded = at(2.2f, 0.0f).r;
    const int side = at(0.0f, 2.2f).r;
    // With too little light here to begin with, the comparison with 80% further down would prove
    // nothing.
    ASSERT_GT(unshaded, 30);
    struct Case {
        int level;
        bool lightCasts;
        bool shadowed;
    };
    // Each case sets both the quality level and the light's switch, so none depends on the one
    // before. Shadows need both: level 0 drops them for a light that casts, and level 2 does not
    // add them to a light that doesn't.
    for (const Case c : {Case{2, true, true}, Case{1, true, true}, Case{0, true, false}, Case{2, false, false}}) {
        tw->service<QualitySettings>().setLevel(c.level);
        light.shadowsEnabled = c.lightCasts;
        tw.step();
        const int behind = at(2.2f, 0.0f).r;
        if (c.shadowed) {
            // At least a fifth darker: an unshaded value of 100 must fall below 80.
            EXPECT_LT(behind, unshaded * 8 / 10) << "level " << c.level;
            EXPECT_GT(gl->stats().shadows, 0);
            EXPECT_EQ(at(0.0f, 2.2f).r, side) << "nothing is shaded off the caster's line";
        } else {
            // Without shadows the pixel must match the first frame exactly, although the caster is
            // still there.
            EXPECT_EQ(behind, unshaded) << "level " << c.level << (c.lightCasts ? "" : ", light without shadows");
            EXPECT_EQ(gl->stats().shadows, 0);
        }
    }
}

TEST_F(GlBackendTest, RenderersSharingAMaterialInstanceChangeMaterialOnce) {
    std::vector<SpriteRenderer*> sprites;
    for (int i = 0; i < 6; ++i) {
        auto& s = tw.makeWith<SpriteRenderer>("piece");
        s.size = {1, 1};
        s.transform().localPosition = {-3.0f + static_cast<float>(i), 0.0f, 0.0f};
        // Asking for material() gives each sprite its own instance, so six sprites bring six
        // materials even though their colours are equal.
        s.material()->setMainColor(Color{1, 0, 0, 1});
        sprites.push_back(&s);
    }
    tw.step();
    const RenderStats own = gl->stats();
    // Samples the last piece, at -3 + 5 = 2. Its material is replaced by the first sprite's below,
    // so this pixel would show a change of look.
    const Pixel before = at(2.0f, 0.0f);
    const MaterialPtr shared = sprites.front()->material();
    for (SpriteRenderer* s : sprites) s->setSharedMaterial(shared);
    tw.step();
    const RenderStats batched = gl->stats();
    // Six materials become one, which saves five changes. Taking the difference leaves out any
    // changes that both frames have in common.
    EXPECT_EQ(own.materialChanges - batched.materialChanges, 5);
    EXPECT_EQ(own.drawCalls, batched.drawCalls) << "the board is one batch either way";
    const Pixel after = at(2.0f, 0.0f);
    EXPECT_EQ(after.r, before.r) << "the same look";
    EXPECT_GT(after.r, 240);
}

TEST_F(GlBackendTest, BloomOnlyAboveTheLowestQuality) {
    auto& bright = tw.makeWith<SpriteRenderer>("bright");
    bright.size = {2, 2};
    tw.makeWith<PostProcessVolume>("volume").bloomThreshold = 0.5f;
    const std::vector<std::pair<int, bool>> cases{{0, false}, {1, true}, {2, true}};
    for (const auto& [level, blooms] : cases) {
        // The same backend runs through all the levels, so bloom has to switch on between frames
        // without a new setup.
        tw->service<QualitySettings>().setLevel(level);
        tw.step();
        EXPECT_EQ(gl->stats().bloom, blooms) << "level " << level;
        // The square ends at x 1, so this sample is 0.6 outside it. The background has no red, so
        // any red found here comes from the bloom.
        const Pixel halo = at(1.6f, 0);  // just outside the square
        if (blooms) EXPECT_GT(halo.r, 20) << "level " << level;
        else EXPECT_EQ(halo.r, 0) << "level " << level;
    }
}

TEST_F(GlBackendTest, InterfaceImagesDrawOnTopWithRadialFill) {
    auto& board = tw.makeWith<SpriteRenderer>("board");
    // Green over the whole view, so the parts of the image that are not filled show as green
    // rather than as background.
    board.size = {9, 16};
    board.color = Color{0, 1, 0, 1};
    auto& canvasObject = tw.make("canvas");
    canvasObject.AddComponent<Canvas>();
    auto& imageObject = tw.make("pie", &canvasObject);
    auto& rect = imageObject.AddComponent<UiRect>();
    // Anchors at opposite corners with a size of zero stretch the image over its whole parent, so
    // the centre of the fill is the centre of the screen.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.size = {0, 0};
    auto& image = imageObject.AddComponent<Image>();
    image.color = Color{1, 0, 0, 1};
    image.fillMethod = ImageFillMethod::Radial360;
    image.fillOrigin = RadialOrigin::Top;
    image.fillAmount = 0.25f;  // clockwise from the top: the upper-right quarter
    tw.step();

    // Interface elements are placed on the screen and not in the world, so the samples are pixel
    // positions: (67, 40) and (22, 40), the middles of the two upper quarters.
    const Pixel upperRight = atPixel(kWidth * 3 / 4, kHeight / 4);
    const Pixel upperLeft = atPixel(kWidth / 4, kHeight / 4);
    EXPECT_GT(upperRight.r, 240);
    EXPECT_LT(upperRight.g, 10);
    EXPECT_GT(upperLeft.g, 240);
    EXPECT_LT(upperLeft.r, 10);
}

}  // namespace
