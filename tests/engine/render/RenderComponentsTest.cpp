// Render components as data: what game code and the command-line tool see without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/BlurVolume.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShape.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;

TEST(Camera, ConvertsBetweenScreenViewportAndWorldAtSeveralAspects) {
    struct Case {
        int width, height;
        float halfWidth;
    };
    // Orthographic size 8: half the height is 8 units; half the width follows the aspect.
    const Case cases[] = {{1080, 1920, 4.5f}, {1080, 2340, 8.0f * 1080.0f / 2340.0f}, {1920, 1080, 8.0f * 1920.0f / 1080.0f}};
    // With size 8 the half widths are 8 * 1080 / 1920 = 4.5, then about 3.69 and 14.22. A new
    // world for each case keeps one screen size from reaching the next.
    for (const Case& c : cases) {
        testsupport::TestWorld tw;
        tw->service<Screen>().width = c.width;
        tw->service<Screen>().height = c.height;
        auto& cam = tw.makeWith<Camera>("cam");
        cam.orthographicSize = 8.0f;
        // Off the origin on purpose: a conversion that forgot the camera's position would still
        // pass with the camera at zero.
        cam.transform().localPosition = {1.0f, -2.0f, -10.0f};
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_NEAR(cam.halfWidth(), c.halfWidth, 1e-4f);

        // The full width and height in pixels is the top right corner, so screen y grows upwards.
        // For 1080x1920 this gives x = 1 + 4.5 = 5.5 and y = -2 + 8 = 6.
        const Vec3 topRight = cam.screenToWorldPoint({static_cast<float>(c.width), static_cast<float>(c.height)});
        EXPECT_NEAR(topRight.x, 1.0f + c.halfWidth, 1e-4f);
        EXPECT_NEAR(topRight.y, 6.0f, 1e-4f);
        // The point lands on the plane z = 0, not at the camera's own z of -10.
        EXPECT_EQ(topRight.z, 0.0f);
        // Viewport coordinates run from 0 to 1 whatever the screen size; (0, 0) is the bottom
        // left, at y = -2 - 8 = -10.
        const Vec3 bottomLeft = cam.viewportToWorldPoint({0, 0});
        EXPECT_NEAR(bottomLeft.x, 1.0f - c.halfWidth, 1e-4f);
        EXPECT_NEAR(bottomLeft.y, -10.0f, 1e-4f);

        const Vec3 p{2.5f, 1.25f, 0};
        // For 1080x1920 the point lies at 1.5 / 9 + 0.5 of the width, pixel 720, and 3.25 / 16 +
        // 0.5 of the height, pixel 1350. The way back is allowed a wider tolerance because
        // rounding happens twice.
        const Vec2 s = cam.worldToScreenPoint(p);
        const Vec3 back = cam.screenToWorldPoint(s);
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        // The camera's own x and y must map to the middle of the view.
        const Vec2 v = cam.worldToViewportPoint({1.0f, -2.0f, 0});
        EXPECT_NEAR(v.x, 0.5f, 1e-6f);
        EXPECT_NEAR(v.y, 0.5f, 1e-6f);
    }
}

TEST(Camera, MainPrefersTheTaggedActiveCamera) {
    testsupport::TestWorld tw;
    // A world without a camera gives null, so callers have to check.
    EXPECT_EQ(Camera::main(tw.world()), nullptr);
    auto& first = tw.makeWith<Camera>("first");
    auto& tagged = tw.makeWith<Camera>("tagged");
    tagged.gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(tw.world()), &tagged);
    // The tag counts only while its object is active; after that an active camera without the tag
    // will do.
    tagged.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(tw.world()), &first);
}

// Gives each test a new world whose library knows one material, "Colour3". Tests redefine and
// paint it freely because nothing is carried over.
class MaterialsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Material m("Colour3");
        m.setColor(Material::kBaseColor, Color{0, 1, 1, 1});
        // Emission is set as well as the base colour, so the tests can see whether a copy takes
        // all properties and whether a redefinition drops them.
        m.setColor(Material::kEmissionColor, Color{0, 2, 2, 1});
        tw->service<MaterialLibrary>().define(m);
    }
    // Sets just the name; the renderer finds the material in the library when it is asked for one.
    SpriteRenderer& sprite(const char* name) {
        auto& r = tw.makeWith<SpriteRenderer>(name);
        r.materialName = "Colour3";
        return r;
    }
    testsupport::TestWorld tw;
};

TEST_F(MaterialsTest, SharedUntilAnInstanceIsAsked) {
    auto& a = sprite("a");
    auto& b = sprite("b");
    EXPECT_EQ(a.sharedMaterial(), b.sharedMaterial());
    EXPECT_FALSE(a.hasMaterialInstance());

    // Asking is what makes the copy: from this call on the renderer has a material of its own, and
    // sharedMaterial() returns that one too. Code that only wants to read should call
    // sharedMaterial().
    const MaterialPtr own = a.material();
    EXPECT_NE(own, b.sharedMaterial());
    EXPECT_EQ(a.material(), own) << "the instance is made once";
    EXPECT_EQ(a.sharedMaterial(), own) << "the renderer draws with its instance";
    EXPECT_EQ(own->name, "Colour3 (Instance)");
    own->setColor(Material::kBaseColor, Color{1, 0, 0, 1});
    EXPECT_EQ(b.sharedMaterial()->color(), (Color{0, 1, 1, 1})) << "painting an instance leaves the shared material";
    EXPECT_EQ(own->getColor(Material::kEmissionColor), (Color{0, 2, 2, 1})) << "the instance starts as a copy";
}

TEST_F(MaterialsTest, OneInstanceHandedToSeveralRenderersIsShared) {
    // The colourables' "optimize renderers" path: the first renderer's instance goes to all.
    auto& a = sprite("a");
    auto& b = sprite("b");
    const MaterialPtr m = a.material();
    // setMaterial() marks the material as the renderer's own instance. Both renderers now hold one
    // object, so painting it through m shows in b.
    b.setMaterial(m);
    EXPECT_EQ(b.material(), m) << "an assigned instance is not copied again";
    m->setColor(Material::kBaseColor, Color{1, 1, 0, 1});
    EXPECT_EQ(b.sharedMaterial()->color(), (Color{1, 1, 0, 1}));

    // Batching imposes a shared material; the next instance request copies it again.
    b.setSharedMaterial(m);
    // The pointer is still m, but the renderer no longer counts it as an instance, so material()
    // must make a fresh copy. Ownership depends on which setter was called, not on the material.
    EXPECT_FALSE(b.hasMaterialInstance());
    EXPECT_NE(b.material(), m);
}

TEST_F(MaterialsTest, UnknownNamesAndRedefinitions) {
    auto& typo = tw.makeWith<SpriteRenderer>("typo");
    // One character too many: an unknown name falls back to the library's white default material
    // and is not an error.
    typo.materialName = "Colour33";
    EXPECT_EQ(typo.sharedMaterial(), tw->service<MaterialLibrary>().defaultMaterial());
    EXPECT_EQ(typo.sharedMaterial()->color(), Color::white());

    auto& a = sprite("a");
    // Taken before the redefinition, so the test can prove that pointers already handed out stay
    // valid and show the new values.
    const MaterialPtr before = a.sharedMaterial();
    Material retuned("Colour3");
    retuned.setColor(Material::kBaseColor, Color{0.5f, 1, 1, 1});
    tw->service<MaterialLibrary>().define(retuned);
    EXPECT_EQ(a.sharedMaterial(), before) << "a redefinition updates the material in place";
    EXPECT_EQ(before->color(), (Color{0.5f, 1, 1, 1}));
    // SetUp gave the old definition an emission of (0, 2, 2) and the new one sets none. Black
    // shows that the two are not merged.
    EXPECT_EQ(before->emission(), Color::black()) << "the new definition replaces every property";
}

TEST(ParticleSystem, EmitsStopsAndDiesOnScaledTime) {
    testsupport::TestWorld tw;
    auto& ps = tw.makeWith<ParticleSystem>("steam");
    ps.emissionRate = 30.0f;
    ps.startLifetime = 0.5f;
    // At 30 a second about 15 particles are born in this half second; the bound of 8 leaves room
    // for those that have already died. The system plays without a call to play().
    tw.stepSeconds(0.5f);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_GT(ps.particleCount(), 8);
    EXPECT_LE(ps.particleCount(), ps.maxParticles);

    ps.stop();
    EXPECT_TRUE(ps.isAlive()) << "live particles finish their lives";
    // No particle is born after stop(), and the youngest lives 0.5 seconds, so 0.7 seconds
    // outlasts them all.
    tw.stepSeconds(0.7f);
    EXPECT_FALSE(ps.isAlive());
    EXPECT_EQ(ps.particleCount(), 0);

    ps.play();
    // The frames still run, but scaled time stands still, so nothing is emitted even though the
    // system is playing.
    tw->time().timeScale = 0.0f;
    tw.stepSeconds(0.5f);
    EXPECT_EQ(ps.particleCount(), 0) << "a paused world holds its particles";
    tw->time().timeScale = 1.0f;
    tw.step(10);
    EXPECT_GT(ps.particleCount(), 0);
    // With true the live particles are removed at once, while the plain stop() above lets them
    // live on.
    ps.stop(true);
    EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleSystem, DeterministicAndBoundedBySeed) {
    // Each run builds its own world, so the seed is the one thing that differs between two calls.
    auto run = [](uint32_t seed) {
        testsupport::TestWorld tw;
        auto& ps = tw.makeWith<ParticleSystem>("steam");
        ps.randomSeed = seed;
        ps.emissionRate = 1000.0f;
        ps.maxParticles = 20;
        // Thirty steps are half a second, time for about 500 births against a limit of 20. The
        // buffer is therefore full, and the emitter has to respect the limit on every step.
        tw.step(30);
        EXPECT_EQ(ps.particleCount(), 20);
        return ps.particles().front().velocity;
    };
    // Compared exactly, with no tolerance: the same seed must repeat the same numbers.
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

// Content once asked for two billion particles a second: counting the carry down one particle at
// a time never ended, and a buffer of two billion particles was reserved up front.
TEST(ParticleSystem, AHugeRateAndBufferAreBoundedAndTheFrameEnds) {
    testsupport::TestWorld tw;
    auto& ps = tw.makeWith<ParticleSystem>("flood");
    // As a float this rounds up to 2^31, one more than the largest int, so the number of births
    // cannot simply be converted to int. At 60 steps a second it asks for some 36 million
    // particles a step.
    ps.emissionRate = 2147483647.0f;
    ps.maxParticles = 2147483647;
    ps.play();
    tw.step(2);
    // maxParticles is content and may ask for any amount; the fixed limit wins over it.
    EXPECT_EQ(ps.particleCount(), ParticleSystem::kParticleLimit);
}

TEST(ParticleSystem, NonLoopingEmitsForItsDurationOnly) {
    testsupport::TestWorld tw;
    auto& ps = tw.makeWith<ParticleSystem>("puff");
    ps.looping = false;
    ps.duration = 0.2f;
    ps.emissionRate = 50.0f;
    // Longer than the time simulated, so no particle dies and the count equals the births: 50 *
    // 0.2 = 10. One either way allows for where the steps fall.
    ps.startLifetime = 5.0f;
    tw.stepSeconds(1.0f);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_NEAR(ps.particleCount(), 10, 1);
}

TEST(QualitySettings, LevelsAreNamedAndClamped) {
    testsupport::TestWorld tw;
    QualitySettings& q = tw->service<QualitySettings>();
    // Levels outside 0 to 2 go to the nearest end: -3 becomes 0 and 9 becomes 2.
    const std::pair<int, const char*> cases[] = {{0, "Low"}, {1, "High"}, {2, "Extreme"}, {-3, "Low"}, {9, "Extreme"}};
    for (const auto& [level, name] : cases) {
        q.setLevel(level);
        EXPECT_EQ(q.levelName(), name) << level;
        // level() is read back after the clamp, so for -3 it is 0 and bloom is off.
        EXPECT_EQ(q.bloomAllowed(), q.level() > 0);
    }
}

TEST(RenderScene, TracksEnabledComponentsAndSortsRenderers) {
    testsupport::TestWorld tw;
    RenderScene& scene = tw->service<RenderScene>();
    auto& late = tw.makeWith<SpriteRenderer>("late");
    // Created first but drawn last: the sorting order is compared before distance and before
    // creation.
    late.sortingOrder = 1;
    auto& back = tw.makeWith<SpriteRenderer>("back");
    back.transform().localPosition = {0, 0, 5};  // further from the camera: drawn first
    auto& front = tw.makeWith<SpriteRenderer>("front");
    auto& line = tw.makeWith<LineRenderer>("line");

    std::vector<Renderer*> order;
    scene.sortedRenderers(order);
    // back, front and line share sorting order 0. Distance puts back first, and the remaining tie
    // goes to the one created earlier.
    EXPECT_EQ(order, (std::vector<Renderer*>{&back, &front, &line, &late}));

    // Two ways to drop out of drawing, an inactive object and a disabled component, and both must
    // take the renderer off the list.
    front.gameObject().SetActive(false);
    line.setEnabled(false);
    // The vector is reused: the call replaces what it held and does not append.
    scene.sortedRenderers(order);
    EXPECT_EQ(order, (std::vector<Renderer*>{&back, &late}));
    tw->DestroyImmediate(back.gameObject());
    // Only late is left. front and line still exist but are switched off, so renderers() holds the
    // enabled ones.
    EXPECT_EQ(scene.renderers().size(), 1u);
    // Enabled again (twice) they are drawn once each, in the same order as before.
    line.setEnabled(true);
    line.setEnabled(true);
    // front comes back after line and must still sort before it, so the tie cannot be settled by
    // the order of enabling.
    front.gameObject().SetActive(true);
    scene.sortedRenderers(order);
    EXPECT_EQ(order, (std::vector<Renderer*>{&front, &line, &late}));

    auto& low = tw.makeWith<PostProcessVolume>("low");
    auto& high = tw.makeWith<PostProcessVolume>("high");
    high.priority = 2;
    // Of the enabled volumes the one with the highest priority is active; switching it off hands
    // over to the next.
    EXPECT_EQ(scene.activePostProcess(), &high);
    high.gameObject().SetActive(false);
    EXPECT_EQ(scene.activePostProcess(), &low);
    EXPECT_EQ(scene.activeBlur(), nullptr);
    tw.makeWith<BlurVolume>("blur");
    EXPECT_NE(scene.activeBlur(), nullptr);
}

TEST(NullRenderBackend, CountsFramesAndHasNoPixels) {
    testsupport::TestWorld tw;
    // Installed under the interface type, which is how findService() below reaches it, while the
    // returned reference keeps the concrete type.
    auto& backend = tw->install<NullRenderBackend, RenderBackend>(std::make_unique<NullRenderBackend>(tw.world()));
    tw.step(3);
    EXPECT_EQ(tw->findService<RenderBackend>()->framesRendered(), 3u);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    // False tells callers that there is no picture to read; they must check it before using the
    // pixels or the size.
    EXPECT_FALSE(backend.readPixels(pixels, w, h));
}

// Shapes fill a square from -0.5 to 0.5 on both axes. One sample lies just below the centre and
// one just inside the top right corner, and a coverage above one half counts as filled.
TEST(SpriteShape, CoverageOfEachKindAtItsCentreAndCorner) {
    struct Case {
        SpriteShapeKind kind;
        bool centreFilled;
        bool cornerFilled;
    };
    const Case cases[] = {
        {SpriteShapeKind::Square, true, true},   {SpriteShapeKind::Disc, true, false},
        {SpriteShapeKind::Ring, false, false},   {SpriteShapeKind::RoundedBox, true, false},
        {SpriteShapeKind::Bar, true, false},     {SpriteShapeKind::Triangle, true, false},
        {SpriteShapeKind::Arrow, true, false},   {SpriteShapeKind::Cross, true, false},
        {SpriteShapeKind::Dot, true, false},     {SpriteShapeKind::Star, true, false},
        {SpriteShapeKind::Puff, true, false},    {SpriteShapeKind::FaceHappy, true, false},
        {SpriteShapeKind::Lock, true, false},
    };
    for (const Case& c : cases) {
        SpriteShape s;
        s.kind = c.kind;
        // With corners rounded by 0.2, the sample (0.49, 0.49) is about 0.27 from the corner
        // circle's centre at (0.3, 0.3), so it falls outside.
        if (c.kind == SpriteShapeKind::RoundedBox) s.params[0] = 0.2f;
        EXPECT_EQ(spriteShapeCoverage(s, 0.0f, -0.05f, 0.01f) > 0.5f, c.centreFilled) << static_cast<int>(c.kind);
        EXPECT_EQ(spriteShapeCoverage(s, 0.49f, 0.49f, 0.01f) > 0.5f, c.cornerFilled) << static_cast<int>(c.kind);
    }
    SpriteShape ring;
    ring.kind = SpriteShapeKind::Ring;
    ring.params[0] = 0.1f;
    // A band 0.1 wide reaches inwards from the edge at 0.5 to 0.4, so 0.45 is its middle.
    EXPECT_GT(spriteShapeCoverage(ring, 0.45f, 0.0f, 0.01f), 0.9f);
    SpriteShape arc;
    arc.kind = SpriteShapeKind::Arc;
    arc.params = {0.1f, 90.0f, 0.0f, 0.0f};  // the quarter from +x to +y
    // (0.32, 0.32) lies at a radius of about 0.45 and an angle of 45 degrees, inside the band and
    // the quarter. The mirrored point has the same radius but lies at 225 degrees.
    EXPECT_GT(spriteShapeCoverage(arc, 0.32f, 0.32f, 0.01f), 0.9f);
    EXPECT_LT(spriteShapeCoverage(arc, -0.32f, -0.32f, 0.01f), 0.1f);
    // Dashed: eight strokes centred on the eight facings, gaps halfway between them; the
    // opening is ignored, so the strokes go all the way round.
    SpriteShape dashed = arc;
    dashed.params[3] = 8.0f;
    const float r = 0.45f;
    for (int k = 0; k < 8; ++k) {
        // The strokes are 45 degrees apart, in radians, and a gap is half of that further on. For
        // k = 1 the stroke is at 45 degrees and the gap at 67.5.
        const float on = static_cast<float>(k) * 0.7853982f, gap = on + 0.3926991f;
        EXPECT_GT(spriteShapeCoverage(dashed, r * std::cos(on), r * std::sin(on), 0.01f), 0.9f) << k;
        EXPECT_LT(spriteShapeCoverage(dashed, r * std::cos(gap), r * std::sin(gap), 0.01f), 0.1f) << k;
    }
    EXPECT_LT(spriteShapeCoverage(dashed, 0.0f, 0.0f, 0.01f), 0.1f);
}

TEST(SpriteLibrary, UnknownNamesDrawAsTheSquare) {
    testsupport::TestWorld tw;
    SpriteLibrary& sprites = tw->service<SpriteLibrary>();
    EXPECT_TRUE(sprites.contains("Disc"));
    // get() has a result for any name, so a misspelt sprite shows as a square; contains() is the
    // way to find out whether a name is known.
    EXPECT_EQ(sprites.get("nope").kind, SpriteShapeKind::Square);
    SpriteShape star;
    star.kind = SpriteShapeKind::Star;
    sprites.add("Disc", star);
    EXPECT_EQ(sprites.get("Disc").kind, SpriteShapeKind::Star) << "adding under a known name replaces it";
}

}  // namespace
