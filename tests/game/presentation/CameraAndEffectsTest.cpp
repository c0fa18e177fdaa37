/*
 * Checks how the camera fits a board to the screen and how the objects that depend on that view
 * follow. A preset sets the size of the main and additional cameras, and a frame later the
 * obstacle container receives border walls around the visible area or the board. The tests change
 * the screen service and then either call a method or step the world, since part of the work is
 * put off to a later frame. Blur, effect variants and aspect-placed objects are checked in the
 * same fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/object/World.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "game/beams/ObstacleContainer.h"
#include "game/beams/SolidObstacle.h"
#include "game/presentation/camera/AdjustToAspectRatio.h"
#include "game/presentation/camera/BlurManager.h"
#include "game/presentation/camera/CameraController.h"
#include "game/presentation/camera/PostProcessingManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Camera;
using game::CameraController;
using game::dimensionPreset;

// The pointers refer to objects owned by the world w, so they are good only as long as the
// fixture's world is.
class CameraTest : public ::testing::Test {
protected:
    // The managers are created detached and attached last, so the controller enters the world with
    // its cameras, presets and border object already in place.
    void SetUp() override {
        // Registered under the interface that other code asks for, while the concrete pointer is
        // kept so a test can read the refresh count.
        backend = &w->install<engine::NullRenderBackend, engine::RenderBackend>(
            std::make_unique<engine::NullRenderBackend>(w.world()));
        setScreen(900, 1600);
        auto& managers = w->createDetached("Managers");
        obstacles = &managers.AddComponent<game::ObstacleContainer>();
        controller = &managers.AddComponent<CameraController>();
        auto& border = w->createDetached("Border");
        border.AddComponent<game::SolidObstacle>().myTransform.reset(&border);
        obstacles->BorderObject.reset(&border);
        main = &w.makeWith<Camera>("Main Camera");
        extraFollowing = &w.makeWith<Camera>("follows");
        extraOwn = &w.makeWith<Camera>("own presets");
        // No preset uses size 3, so finding it later shows that this camera was left alone.
        extraOwn->orthographicSize = 3.0f;
        controller->camera.reset(main);
        // There is no preset for _5x9 here. One test adds it with a board size, and another relies
        // on its absence.
        controller->CameraPresets = {{dimensionPreset::_6x11, 8.0f}, {dimensionPreset::_4x7, 5.0f}};
        // An empty list makes this camera take the main camera's size. The next one has its own
        // list, with an entry for _4x7 only.
        controller->additionalCameras.push_back({extraFollowing, {}});
        controller->additionalCameras.push_back({extraOwn, {{dimensionPreset::_4x7, 2.0f}}});
        w->attach(managers);
    }
    void setScreen(int width, int height) {
        w->service<engine::Screen>().width = width;
        w->service<engine::Screen>().height = height;
    }

    testsupport::TestWorld w;
    engine::NullRenderBackend* backend = nullptr;
    game::ObstacleContainer* obstacles = nullptr;
    CameraController* controller = nullptr;
    Camera* main = nullptr;
    Camera* extraFollowing = nullptr;
    Camera* extraOwn = nullptr;
};

TEST_F(CameraTest, PresetSizesAreCorrectedForTheScreensAspect) {
    // The screen is 900 by 1600, an aspect of 0.5625, which is the shape the presets are written
    // for, so the size comes out uncorrected.
    controller->SetPreset(static_cast<int>(dimensionPreset::_6x11));
    EXPECT_FLOAT_EQ(main->orthographicSize, 8.0f);
    EXPECT_FLOAT_EQ(extraFollowing->orthographicSize, 8.0f);
    EXPECT_FLOAT_EQ(extraOwn->orthographicSize, 3.0f) << "its presets name other board sizes";
    setScreen(1080, 2340);
    controller->SetPreset(static_cast<int>(dimensionPreset::_4x7));
    // A narrower screen needs a taller view to keep the board's width. 1080 by 2340 is 0.4615, the
    // factor is 1.21875, and 5 becomes 6.09 while 2 becomes 2.44.
    EXPECT_NEAR(main->orthographicSize, 5.0f * 0.5625f / (1080.0f / 2340.0f), 1e-4f);
    EXPECT_NEAR(extraOwn->orthographicSize, 2.0f * 0.5625f / (1080.0f / 2340.0f), 1e-4f);
    // A screen wider than 9:16 keeps the board's full height rather than cropping it.
    setScreen(800, 900);
    controller->SetPreset(static_cast<int>(dimensionPreset::_4x7));
    // The same formula would shrink 5 to about 3.16 at an aspect of 0.889 and cut off the top and
    // bottom of the board, so the factor must not fall below 1.
    EXPECT_FLOAT_EQ(main->orthographicSize, 5.0f);
    EXPECT_FLOAT_EQ(extraOwn->orthographicSize, 2.0f);
}

TEST_F(CameraTest, OneFrameLaterTheVisibleAreaIsWalledIn) {
    controller->SetPreset(static_cast<int>(dimensionPreset::_6x11));
    // SetPreset changes the camera at once but leaves the border to the next frame, so there are
    // no walls yet.
    EXPECT_TRUE(obstacles->obstacles->empty());
    w.step();
    // 9:16 at size 8: the view spans x ±4.5, y ±8; the border lies half a cell outside.
    EXPECT_EQ(obstacles->corner1, (engine::Vec2{-5, 8.5f}));
    EXPECT_EQ(obstacles->corner3, (engine::Vec2{5, -8.5f}));
    EXPECT_FLOAT_EQ(obstacles->BorderRadius, 0.5f);
    EXPECT_FLOAT_EQ(obstacles->BorderNormalRadius, 0.5f);
    // One wall stands for each half unit of the edge. The corners are 10 apart across and 17 down,
    // which gives 20 and 34 walls a side, 108 in all.
    EXPECT_EQ(obstacles->obstacles->size(), size_t(2 * 20 + 2 * 34));
}

TEST_F(CameraTest, ABoardWithASizeIsWalledOnItsOwnEdgeOnEveryScreenShape) {
    // Beams end on the board rather than running on across the margin a screen shape adds.
    controller->CameraPresets.push_back({dimensionPreset::_5x9, 5.5f, {5.0f, 9.0f}});
    for (auto [width, height] : {std::pair{900, 1600}, std::pair{1600, 900}, std::pair{900, 2000}, std::pair{900, 900}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        setScreen(width, height);
        controller->SetPreset(static_cast<int>(dimensionPreset::_5x9));
        w.step();
        EXPECT_EQ(obstacles->corner1, (engine::Vec2{-2.5f, 4.5f}));
        EXPECT_EQ(obstacles->corner3, (engine::Vec2{2.5f, -4.5f}));
        EXPECT_FLOAT_EQ(obstacles->BorderRadius, 0.0f) << "a beam ends on the edge itself";
        // The board is 5 by 9, so 10 and 18 walls a side, 56 in all, for each of the screen
        // shapes. A border left over from the previous round would raise the count.
        EXPECT_EQ(obstacles->borderWalls.size(), size_t(2 * 10 + 2 * 18));
    }
}

TEST_F(CameraTest, AResizedScreenRefitsTheViewAndReplacesTheBorder) {
    controller->SetPreset(static_cast<int>(dimensionPreset::_6x11));
    w.step();
    const size_t tallBorder = obstacles->obstacles->size();
    // For the wide case the half width is 8 × 16/9, about 14.2, which puts the corner at -14.5.
    // The border is then 29 wide and 17 high, or 58 and 34 walls a side. For the narrow case the
    // size is 8 × 0.5625 / 0.45 = 10, so the corner lies at 10.5 and the height of 21 takes 42
    // walls.
    struct Case {
        const char* shape;
        int width, height;
        float size;
        engine::Vec2 corner1;
        size_t walls;
    };
    // 16:9 keeps the 9:16 height, so only the sides move out; 9:20 widens the view to keep the
    // board's width; back at 9:16 the border is the one the level started with.
    for (Case c : {Case{"wide", 1600, 900, 8.0f, {-14.5f, 8.5f}, 2 * 58 + 2 * 34}, Case{"narrow", 900, 2000, 8.0f * 0.5625f / 0.45f, {-5, 10.5f}, 2 * 20 + 2 * 42},
                   Case{"tall again", 900, 1600, 8.0f, {-5, 8.5f}, tallBorder}}) {
        SCOPED_TRACE(c.shape);
        setScreen(c.width, c.height);
        // No SetPreset call here: the controller has to notice the new screen size by itself. This
        // frame refits the cameras and the next one replaces the walls, so the border is checked
        // only after a second step.
        w.step();
        EXPECT_FLOAT_EQ(main->orthographicSize, c.size) << "fitted in the first frame at the new size";
        EXPECT_FLOAT_EQ(extraFollowing->orthographicSize, c.size);
        w.step();
        EXPECT_EQ(obstacles->corner1, c.corner1);
        EXPECT_EQ(obstacles->obstacles->size(), c.walls) << "the old border is gone, not doubled";
        EXPECT_EQ(obstacles->borderWalls.size(), c.walls);
    }
    // A frame with the same size rebuilds nothing.
    const engine::GameObject* first = obstacles->borderWalls.front().get();
    w.step(3);
    EXPECT_EQ(obstacles->borderWalls.front().get(), first);
}

TEST_F(CameraTest, WithoutAPresetForTheBoardNothingChanges) {
    controller->SetPreset(static_cast<int>(dimensionPreset::_5x9));
    w.step(2);
    setScreen(1600, 900);
    w.step(2);
    // SetUp gives the main camera no size, so 5 is the one it was made with.
    EXPECT_FLOAT_EQ(main->orthographicSize, 5.0f) << "not even when the screen is resized";
    EXPECT_TRUE(obstacles->obstacles->empty());
}

TEST_F(CameraTest, VolumeRefreshesWithinAFrameMerge) {
    // Taken as a starting point, so refreshes made while the fixture was set up do not count.
    const uint64_t before = backend->volumeRefreshCount();
    for (int i = 0; i < 3; ++i) controller->UpdateVolumes();
    w.step(3);
    EXPECT_EQ(controller->volumeRefreshes(), 1);
    // Three requests merge into one refresh over three cameras, so the backend sees 3 calls and
    // not 9.
    EXPECT_EQ(backend->volumeRefreshCount(), before + 3) << "the main camera and both additional ones";
}

TEST_F(CameraTest, BlurGoesOffOnlyWhenTheLastOverlayReverts) {
    auto& blurObject = w.make("Blur");
    auto& managers = w->createDetached("Blur manager");
    auto& blur = managers.AddComponent<game::BlurManager>();
    // Handed over before the manager is attached, because entering the world is when the manager
    // switches the blur off.
    blur.BlurVolumeObject.reset(&blurObject);
    w->attach(managers);
    EXPECT_FALSE(blurObject.activeSelf()) << "a scene starts without blur";
    // Switched on by hand, so the checks below are about when the blur goes off and do not depend
    // on a request turning it on.
    blurObject.SetActive(true);
    // The numbers identify the overlays that ask for blur. Reverting 1 leaves the request of 2
    // standing, so the object stays active until that one is reverted too.
    blur.RequestBlurChange(1, true);
    blur.RequestBlurChange(2, true);
    blur.RevertBlur(1);
    EXPECT_TRUE(blurObject.activeSelf());
    blur.RevertBlur(2);
    EXPECT_FALSE(blurObject.activeSelf());
    // Nobody asked for blur under 9, and reverting it must be harmless.
    blur.RevertBlur(9);
    w.step(2);
    EXPECT_GE(controller->volumeRefreshes(), 1);
}

TEST_F(CameraTest, TheEffectVariantFollowsResolutionAndTier) {
    auto& managers = w->createDetached("PP");
    auto& pp = managers.AddComponent<game::PostProcessingManager>();
    // The positions in this array are what the active column below refers to, with -1 meaning that
    // no variant is on.
    engine::GameObject* variants[] = {&w.make("720"), &w.make("1080"), &w.make("1440")};
    pp.VolumeVariants = {{variants[0], 720}, {variants[1], 1080}, {variants[2], 1440}};
    auto& general = w.make("general");
    pp.PPobject.reset(&general);
    w->attach(managers);
    struct Case {
        int width, tier, active;
    };
    // A width of 1080 picks the 1080 variant at tiers 0, 1 and 2. A width of 900 at tier 0 takes
    // the 720 one, and 2000, beyond the largest variant, leaves all of them off.
    for (Case c : {Case{1080, 1, 1}, Case{1080, 2, 1}, Case{1080, 0, 1}, Case{900, 0, 0}, Case{2000, 2, -1}}) {
        setScreen(c.width, 2340);
        pp.ReconsiderResolution(c.tier);
        // Looks at all the variants each time, so one left on from the previous case fails as well
        // as a wrong choice.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(variants[i]->activeSelf(), i == c.active) << c.width << " tier " << c.tier;
    }
    pp.DeActivatePP();
    EXPECT_FALSE(general.activeSelf());
    pp.ActivatePP();
    EXPECT_TRUE(general.activeSelf());
}

TEST_F(CameraTest, AspectAdjustedObjectsInterpolateBetweenTheirTwoPositions) {
    auto& target = w.make("panel");
    auto& adjust = w.makeWith<game::AdjustToAspectRatio>("adjuster");
    adjust._16x9Position = {0, 1, 0};
    adjust._18x9Position = {0, 3, 0};
    adjust.mine.reset(&target);
    setScreen(900, 1800);
    // The first placement needs only a frame. After the later resize the test asks for it through
    // RecalculatePosition.
    w.step();
    EXPECT_NEAR(target.transform().localPosition.y, 3.0f, 1e-5f);
    setScreen(900, 1700);
    adjust.RecalculatePosition();
    // The two positions belong to aspects 0.5625 and 0.5, which are 1/16 apart, hence the factor
    // 16. 900 by 1700 is 0.5294, about 0.53 of the way, so y is 1 + 2 × 0.53 = 2.06.
    EXPECT_NEAR(target.transform().localPosition.y, 1.0f + 2.0f * (0.5625f - 900.0f / 1700.0f) * 16.0f, 1e-4f);
}

}  // namespace
