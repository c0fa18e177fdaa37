// Colour symbols with the game's own sprite table: each hue's shape drawn on its element where
// the setting asks for it (and nowhere else), upright whatever the element's turn, on sprites,
// interface images and beams alike; and the six shapes still tell apart at the smallest size
// the game draws them. The drawing tests skip when this machine cannot make a GL ES 3 context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShape.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/OffscreenSurface.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "game/art/ArtLibrary.h"
#include "game/colour/ColorSymbol.h"
#include "game/colour/ColoredObject.h"

namespace {

using engine::Color;
using engine::Vec3;
using game::ColorSymbol;
using game::ColoredObject;

class ColorSymbolTest : public ::testing::Test {
protected:
    void SetUp() override { game::registerArt(tw.world()); }

    // A round element body painted by its colourable, with a symbol of `glyphSize` on it.
    ColoredObject& element(float glyphSize) {
        auto& disc = tw.makeWith<engine::SpriteRenderer>("element");
        disc.sprite = "Disc";
        disc.size = {4, 4};
        disc.sortingOrder = 1;
        auto& colour = disc.gameObject().AddComponent<ColoredObject>();
        for (int v = 0; v < 7; ++v)
            colour.Colors[static_cast<size_t>(v)].baseColor =
                tw->service<engine::MaterialLibrary>().get(game::ArtLibrary::colourMaterialName(v))->color();
        colour.spRenderer = {&disc};
        auto& ink = tw.makeWith<engine::SpriteRenderer>("symbol", &disc.gameObject());
        ink.size = {glyphSize, glyphSize};
        ink.sortingOrder = 2;
        ink.color = ColorSymbol::kInkColor;
        auto& symbol = ink.gameObject().AddComponent<ColorSymbol>();
        symbol.glyph = &ink;
        colour.associatedObjects.emplace_back(&symbol);
        return colour;
    }

    void paint(ColoredObject& colour, int16_t value) {
        colour.currentColor(value);
        colour.UpdateColor();
        tw.step();
    }

    testsupport::TestWorld tw;
};

TEST_F(ColorSymbolTest, EverySurfaceFollowsTheColourAndTheSetting) {
    ColoredObject& body = element(2.0f);
    auto* glyph = body.gameObject().children()[0]->GetComponent<engine::SpriteRenderer>();
    auto& dotColour = tw.makeWith<ColoredObject>("dot");
    auto& dotImage = tw.makeWith<engine::Image>("dot/symbol");
    auto& dotSymbol = dotImage.gameObject().AddComponent<ColorSymbol>();
    dotSymbol.image = &dotImage;
    dotColour.associatedObjects.emplace_back(&dotSymbol);
    auto& beamLine = tw.makeWith<engine::LineRenderer>("beam");
    auto& beamColour = beamLine.gameObject().AddComponent<ColoredObject>();
    auto& beamSymbol = beamLine.gameObject().AddComponent<ColorSymbol>();
    beamSymbol.beam = &beamLine;
    beamColour.associatedObjects.emplace_back(&beamSymbol);

    struct Case {
        bool on;
        int16_t colour;
        std::string expected;  // empty: no symbol anywhere
    };
    const std::vector<Case> cases{{true, 0, "Symbol0"}, {true, 3, "Symbol3"}, {true, 5, "Symbol5"},
                                  {true, 6, ""},        {false, 2, ""},       {true, 2, "Symbol2"}};
    for (const Case& c : cases) {
        ColorSymbol::setShown(tw.world(), c.on);
        for (ColoredObject* owner : {&body, &dotColour, &beamColour}) paint(*owner, c.colour);
        const std::string what = std::string(c.on ? "on" : "off") + ", colour " + std::to_string(c.colour);
        EXPECT_EQ(glyph->enabled(), !c.expected.empty()) << what;
        EXPECT_EQ(dotImage.enabled(), !c.expected.empty()) << what;
        EXPECT_EQ(beamLine.markSprite, c.expected) << what;
        if (!c.expected.empty()) {
            EXPECT_EQ(glyph->sprite, c.expected) << what;
            EXPECT_EQ(dotImage.sprite, c.expected) << what;
        }
    }
    EXPECT_EQ(tw->service<engine::Store>().getInt(ColorSymbol::kStoreKey, -1), 1) << "the setting is saved";

    // Turning the setting off reaches every symbol within the frame, with no repaint.
    ColorSymbol::setShown(tw.world(), false);
    tw.step();
    EXPECT_FALSE(glyph->enabled());
    EXPECT_FALSE(dotImage.enabled());
    EXPECT_EQ(beamLine.markSprite, "");

    // So does a colour handed on without a repaint, as a colourable painting itself when it is
    // created does (the settings screen's legend dots).
    ColorSymbol::setShown(tw.world(), true);
    dotColour.SetColor(4);
    tw.step();
    EXPECT_TRUE(dotImage.enabled());
    EXPECT_EQ(dotImage.sprite, "Symbol4");
}

// Rasterises a sprite's shape at `pixels` × `pixels` (pixel centres), as the shader does.
std::vector<float> raster(const engine::SpriteShape& shape, int pixels) {
    std::vector<float> out;
    const float pixel = 1.0f / static_cast<float>(pixels);
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x)
            out.push_back(engine::spriteShapeCoverage(shape, (static_cast<float>(x) + 0.5f) * pixel - 0.5f,
                                                      (static_cast<float>(y) + 0.5f) * pixel - 0.5f, pixel));
    return out;
}

TEST_F(ColorSymbolTest, TheSixShapesTellApartAtTheSmallestSizeDrawn) {
    // Beam marks are the smallest symbols: 0.15 board units, about 10 pixels on a phone.
    constexpr int kPixels = 10;
    const auto& sprites = tw->service<engine::SpriteLibrary>();
    std::vector<std::vector<float>> shapes;
    for (int v = 0; v < 6; ++v) {
        const std::string name = ColorSymbol::spriteName(v);
        ASSERT_TRUE(sprites.contains(name)) << name << " is missing from the sprite table";
        shapes.push_back(raster(*sprites.find(name), kPixels));
    }
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b) {
            int differing = 0;
            for (size_t i = 0; i < shapes[static_cast<size_t>(a)].size(); ++i)
                if (std::abs(shapes[static_cast<size_t>(a)][i] - shapes[static_cast<size_t>(b)][i]) > 0.5f) ++differing;
            EXPECT_GE(differing, 10) << "symbols " << a << " and " << b << " differ in only " << differing << " pixels";
        }
    EXPECT_TRUE(ColorSymbol::spriteName(6).empty());
}

class ColorSymbolDrawTest : public ColorSymbolTest {
protected:
    static constexpr int kSize = 200;  // 20 pixels per unit, the origin in the middle

    void SetUp() override {
        ColorSymbolTest::SetUp();
        std::string error;
        auto surface = engine::OffscreenSurface::create(kSize, kSize, error);
        if (!surface) GTEST_SKIP() << "no GL ES 3 context on this machine: " << error;
        auto backend = engine::GlRenderBackend::create(tw.world(), std::move(surface), error);
        ASSERT_TRUE(backend) << error;
        gl = &tw->install<engine::GlRenderBackend, engine::RenderBackend>(std::move(backend));
        auto& cam = tw.makeWith<engine::Camera>("Main Camera");
        cam.gameObject().setTag("MainCamera");
        cam.orthographicSize = 5.0f;
        cam.backgroundColor = Color{0.02f, 0.03f, 0.08f, 1.0f};
    }

    // Brightest channel of the pixel at world point (x, y).
    int brightness(float x, float y) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(gl->readPixels(rgba, w, h));
        // The pixel whose centre is nearest the point.
        const int px = static_cast<int>(std::lround(static_cast<float>(kSize) / 2 + x * 20.0f - 0.5f));
        const int py = static_cast<int>(std::lround(static_cast<float>(kSize) / 2 - y * 20.0f - 0.5f));
        const size_t i = (static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4;
        return std::max({rgba[i], rgba[i + 1], rgba[i + 2]});
    }

    engine::GlRenderBackend* gl = nullptr;
};

TEST_F(ColorSymbolDrawTest, EachHueDrawsItsOwnShapeUprightOnTheElementOnlyWhenAskedFor) {
    constexpr float kGlyph = 2.0f;
    ColoredObject& body = element(kGlyph);
    const auto& sprites = tw->service<engine::SpriteLibrary>();
    struct Case {
        bool on;
        int16_t colour;
        float turn;  // the element's own rotation
    };
    const std::vector<Case> cases{{true, 0, 0},   {true, 1, 0},  {true, 2, 0},  {true, 3, 0}, {true, 4, 0},
                                  {true, 5, 0},   {true, 0, 90}, {true, 3, 30}, {false, 0, 0}, {false, 5, 0},
                                  {true, 6, 0}};
    for (const Case& c : cases) {
        ColorSymbol::setShown(tw.world(), c.on);
        body.transform().localEulerAngles = {0, 0, c.turn};
        paint(body, c.colour);
        tw.step();
        const std::string what = std::string(c.on ? "on" : "off") + ", colour " + std::to_string(c.colour) + ", turned " +
                                 std::to_string(static_cast<int>(c.turn));
        const engine::SpriteShape* shape = c.on ? sprites.find(ColorSymbol::spriteName(c.colour)) : nullptr;
        int inked = 0;
        // Inside the glyph's square: dark ink exactly where the hue's shape covers it, the
        // element's own colour around it (and everywhere when no symbol is due).
        for (float y = -0.9f; y <= 0.9f; y += 0.3f)
            for (float x = -0.9f; x <= 0.9f; x += 0.3f) {
                // Judged two pixels in from the outline, so an edge pixel never decides.
                const float cover = shape ? engine::spriteShapeCoverage(*shape, x / kGlyph, y / kGlyph, 0.1f / kGlyph) : 0.0f;
                const int lit = brightness(x, y);
                if (cover > 0.95f) {
                    EXPECT_LT(lit, 90) << what << ": no ink at " << x << "," << y;
                    ++inked;
                } else if (cover < 0.05f) {
                    EXPECT_GT(lit, 150) << what << ": ink where the shape is not, at " << x << "," << y;
                }
            }
        if (shape) {
            EXPECT_GT(inked, 3) << what;
        }
    }
}

}  // namespace
