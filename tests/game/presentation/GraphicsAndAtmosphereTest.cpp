// Graphics tiers switching authored content, light shadows by hook, fog laid on a seeded grid
// within its bounds, and drawing order from height.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/World.h"
#include "engine/render/Light2D.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SpriteRenderer.h"
#include "game/presentation/tiers/Cloud.h"
#include "game/presentation/tiers/FogCreator.h"
#include "game/presentation/tiers/GraphicsController.h"
#include "game/presentation/tiers/GraphicsManager.h"
#include "game/presentation/tiers/LightQualityController.h"
#include "game/presentation/tiers/SpriteOrderInterpolation.h"
#include "game/presentation/animation/sprite_container.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::GameObject;

// Each call of controller() wires one more controller to the same objects and the same event log.
// The listeners capture this, so a Tiers must stay where it is and outlive any switching of its
// controllers.
struct Tiers {
    explicit Tiers(testsupport::TestWorld& w) : w(w) {
        low = &w.make("Low");
        rich = &w.make("Rich");
        glow = &w.makeWith<engine::SpriteRenderer>("Glow");
    }
    // A controller with overrides for tiers [0] and [1, 2], and a third for [2] that never wins.
    game::GraphicsController& controller() {
        // Created detached and attached only when the overrides are complete, because a controller
        // applies the current tier as soon as it is made.
        auto& object = w->createDetached("Tiers");
        auto& c = object.AddComponent<game::GraphicsController>();
        c.TierOverrides.resize(3);
        c.TierOverrides[0].QualityTier = {0};
        c.TierOverrides[0].ToOn = {low};
        c.TierOverrides[0].ToOff = {rich};
        c.TierOverrides[0].ScriptsOff = {glow};
        c.TierOverrides[0].Events.addListener([this] { events.push_back("low"); });
        c.TierOverrides[1].QualityTier = {1, 2};
        c.TierOverrides[1].ToOn = {rich};
        c.TierOverrides[1].ToOff = {low};
        c.TierOverrides[1].ScriptsOn = {glow};
        c.TierOverrides[1].Events.addListener([this] { events.push_back("rich"); });
        // Both of its tiers are already listed by an earlier override, so "third" in the log would
        // mean that the order of the list was ignored.
        c.TierOverrides[2].QualityTier = {2, 0};
        c.TierOverrides[2].Events.addListener([this] { events.push_back("third"); });
        w->attach(object);
        return c;
    }
    testsupport::TestWorld& w;
    GameObject* low = nullptr;
    GameObject* rich = nullptr;
    engine::SpriteRenderer* glow = nullptr;
    std::vector<std::string> events;
};

TEST(GraphicsTiers, TheFirstOverrideListingTheTierSwitchesObjectsComponentsAndHooks) {
    testsupport::TestWorld w;
    auto& quality = w->service<engine::QualitySettings>();
    auto& manager = w.makeWith<game::GraphicsManager>("Graphics");
    Tiers tiers(w);
    // Set before the controller exists, so its first application is already for tier 2 and the
    // rich override must win.
    quality.setLevel(2);
    auto& first = tiers.controller();
    EXPECT_TRUE(tiers.rich->activeSelf());
    EXPECT_FALSE(tiers.low->activeSelf());
    EXPECT_EQ(tiers.events, (std::vector<std::string>{"rich"})) << "applied when made; [2] is listed later, too late";

    auto& second = tiers.controller();
    ASSERT_EQ(manager.grControllers.size(), 2u);
    // Drops the entry the second controller logged when it was made, leaving only what UpdateAll
    // causes.
    tiers.events.clear();
    quality.setLevel(0);
    manager.UpdateAll();
    EXPECT_FALSE(tiers.rich->activeSelf());
    EXPECT_TRUE(tiers.low->activeSelf());
    EXPECT_FALSE(tiers.glow->enabled());
    EXPECT_EQ(tiers.events, (std::vector<std::string>{"low", "low"})) << "every controller at once; [0] beats [2, 0]";

    // A disabled controller keeps its state through a change and catches up after it is enabled.
    second.setEnabled(false);
    first.setEnabled(false);
    quality.setLevel(1);
    manager.UpdateAll();
    EXPECT_TRUE(tiers.low->activeSelf());
    // Only the first is enabled again. The single entry left in the manager's list at the end
    // shows that a disabled controller is taken out of it.
    first.setEnabled(true);
    manager.UpdateAll();
    EXPECT_TRUE(tiers.rich->activeSelf());
    EXPECT_TRUE(tiers.glow->enabled());
    EXPECT_EQ(manager.grControllers.size(), 1u);
}

TEST(GraphicsTiers, AManagerMadeAfterItsControllersStillReachesThem) {
    testsupport::TestWorld w;
    Tiers tiers(w);
    // Made while there is no manager to register with, so the manager has to find the existing
    // controllers when it is created.
    tiers.controller();
    auto& manager = w.makeWith<game::GraphicsManager>("Graphics");
    EXPECT_EQ(manager.grControllers.size(), 1u);
}

TEST(GraphicsTiers, LightQualityControllerSwitchesShadowsOfItsLights) {
    testsupport::TestWorld w;
    auto& a = w.makeWith<engine::Light2D>("a");
    auto& b = w.makeWith<engine::Light2D>("b");
    auto& lights = w.makeWith<game::LightQualityController>("lights");
    // The null entry stands for an empty slot in the list, which both switches must step over.
    lights.lights = {&a, &b, nullptr};
    lights.TurnOnShadows();
    EXPECT_TRUE(a.shadowsEnabled && b.shadowsEnabled);
    lights.TurnOffShadows();
    EXPECT_FALSE(a.shadowsEnabled || b.shadowsEnabled);
}

// A fog creator over the rectangle (0, 0) to (3, 3) with a cloud template, in a world of its own.
struct FogScene {
    explicit FogScene(uint64_t seed = 1) {
        // Seeded before the fog creator is made, so that whatever the fog draws from the world's
        // seed is the same in each run.
        w->random().setSeed(seed);
        auto& registryObject = w->createDetached("Sprites");
        auto& registry = registryObject.AddComponent<game::sprite_container>();
        game::ImagesSetSet pairs;
        pairs.index = "Fog";
        pairs.sprites.resize(1);
        // The first name goes to the cloud and the second to its shadow, so the two sprites of a
        // cloud come as a pair.
        pairs.sprites[0].sprites = {"Puff", "PuffShadow"};
        registry.SetVariants.push_back(pairs);
        game::ColorsSet tints;
        // The cloud template finds this set through its cloudName. The alpha of 0.4 is what the
        // tint check looks for.
        tints.index = "Mist";
        tints.colors = {engine::Color{0.5f, 0.6f, 0.7f, 0.4f}};
        registry.ColorVariants.push_back(tints);
        w->attach(registryObject);

        // The cloud template: a sprite with its shadow, ordered by height.
        prefab = &w->createDetached("Cloud");
        auto& body = prefab->AddComponent<engine::SpriteRenderer>();
        auto& order = prefab->AddComponent<game::SpriteOrderInterpolation>();
        // The orders run downwards as the height runs up: y = 0.5 gives 95 and y = 2.5 gives 75,
        // so lower clouds are drawn over higher ones.
        order.minMaxOrder = {100, 0};
        order.minMaxY = {0, 10};
        auto& shadowObject = w->createDetached("Shadow");
        shadowObject.setParent(prefab);
        auto& shadow = shadowObject.AddComponent<engine::SpriteRenderer>();
        auto& cloud = prefab->AddComponent<game::Cloud>();
        cloud.cloudName = "Mist";
        cloud._spriteRenderer = &body;
        cloud.shadow = &shadow;
        cloud.OrderInterpolation = &order;

        // Enters the world before its limits and template are set, so fog must be laid by a later
        // call, once this constructor has filled them in.
        creator = &w.makeWith<game::FogCreator>("Fog");
        auto& upperLeft = w.make("UpperLeft");
        upperLeft.transform().localPosition = {0, 3, 0};
        auto& lowerRight = w.make("LowerRight");
        lowerRight.transform().localPosition = {3, 0, 0};
        creator->UpperLeftLimit = &upperLeft;
        creator->LowerRightLimit = &lowerRight;
        creator->FogPrefab = prefab;
    }
    std::vector<engine::Vec3> positions() const {
        std::vector<engine::Vec3> out;
        for (const auto& ref : creator->fogList) out.push_back(ref->transform().position());
        return out;
    }

    testsupport::TestWorld w;
    GameObject* prefab = nullptr;
    game::FogCreator* creator = nullptr;
};

// Each test gets its own scene, built with the default seed of 1.
class Fog : public ::testing::Test, protected FogScene {};

TEST_F(Fog, NineCloudsSitNearTheCellCentresOfTheirRectangle) {
    creator->minCount = 9;
    // The upper bound is exclusive when it lies above the lower one, so 9 and 10 give exactly nine
    // clouds.
    creator->MaxCount = 10;
    creator->InitializeFog();
    const std::vector<engine::Vec3> at = positions();
    ASSERT_EQ(at.size(), 9u);
    for (size_t n = 0; n < at.size(); ++n) {
        // Nine clouds on a 3 by 3 rectangle make cells of one unit, filled column by column: cloud
        // 5 belongs at (1.5, 2.5). Each may stray by at most 0.1 along either axis.
        const float cx = 0.5f + static_cast<float>(n / 3), cy = 0.5f + static_cast<float>(n % 3);
        EXPECT_LE(std::fabs(at[n].x - cx), 0.1f + 1e-5f) << n;
        EXPECT_LE(std::fabs(at[n].y - cy), 0.1f + 1e-5f) << n;
        EXPECT_EQ(creator->fogList[n]->transform().parent(), &creator->transform());
    }
    const game::Cloud& cloud = *creator->fogList[0];
    EXPECT_EQ(cloud._spriteRenderer->sprite, "Puff");
    EXPECT_EQ(cloud.shadow->sprite, "PuffShadow");
    EXPECT_FLOAT_EQ(cloud._spriteRenderer->color.a, 0.4f) << "tinted from its colour set";
    EXPECT_EQ(cloud.shadow->sortingOrder, cloud._spriteRenderer->sortingOrder - 1);
    // Clouds 0 and 2 share the first column, at heights near 0.5 and 2.5, so their orders are near
    // 95 and 75.
    EXPECT_GT(creator->fogList[0]->_spriteRenderer->sortingOrder, creator->fogList[2]->_spriteRenderer->sortingOrder)
        << "a lower cloud is drawn in front";

    // Laid again, it replaces the fog it laid before.
    creator->InitializeFog();
    // Clouds that were replaced may stay children until the frame ends, so the children are
    // counted only after a step.
    w.step();
    EXPECT_EQ(creator->gameObject().childCount(), 9u) << "laying it again replaces the fog, never piles it up";
}

TEST(FogSeed, TheRunsSeedDecidesTheFogAndFogLeavesTheGamesNumbersAlone) {
    // The scene lives on the heap so that it can be handed back without moving. With fog false it
    // gives a scene that has the seed but has drawn nothing for fog.
    auto lay = [](uint64_t seed, bool fog) {
        auto scene = std::make_unique<FogScene>(seed);
        scene->creator->minCount = 9;
        scene->creator->MaxCount = 10;
        if (fog) scene->creator->InitializeFog();
        return scene;
    };
    auto first = lay(7, true), again = lay(7, true), other = lay(8, true), bare = lay(7, false);
    EXPECT_EQ(first->positions(), again->positions());
    EXPECT_NE(first->positions(), other->positions());
    // The next number of a scene with fog equals that of one without, so the fog must draw from a
    // sequence of its own that is still derived from the seed.
    EXPECT_EQ(first->w->random().nextBits(), bare->w->random().nextBits())
        << "fog is laid on some tiers only, so it must not move the numbers the game draws";
}

TEST_F(Fog, CountsAndRectanglesOutOfRangeMakeABoundedFogOrNone) {
    // The last two columns are the most and the fewest clouds allowed, in that order. For the huge
    // count they differ, 256 and 200, because the grid need not fill the cap exactly.
    const struct {
        int minCount, maxCount;
        engine::Vec3 lowerRight;
        size_t atMost, atLeast;
    } cases[] = {
        {0, 0, {3, 0, 0}, 0, 0},                       // nothing to draw
        {-5, -1, {3, 0, 0}, 0, 0},                     // negative counts
        {4, 4, {3, 0, 0}, 4, 4},                       // equal bounds: exactly that many
        {1000000, 2000000, {3, 0, 0}, 256, 200},       // an authored count far too large is held
        {9, 10, {-3, 0, 0}, 0, 0},                     // corners the wrong way round
    };
    // One creator serves all the cases in turn. The last one follows a fog of at least 200 clouds,
    // so an empty list there also shows that old fog is cleared when no new fog can be laid.
    for (const auto& c : cases) {
        creator->minCount = c.minCount;
        creator->MaxCount = c.maxCount;
        creator->LowerRightLimit->transform().localPosition = c.lowerRight;
        creator->InitializeFog();
        EXPECT_LE(creator->fogList.size(), c.atMost) << c.minCount;
        EXPECT_GE(creator->fogList.size(), c.atLeast) << c.minCount;
    }
}

TEST_F(Fog, DeactivatingHidesTheFogAndDissolvingFadesEveryCloud) {
    creator->minCount = 4;
    creator->MaxCount = 4;
    // The test makes no InitializeFog call before this, and still expects the four clouds in the
    // list right after it.
    creator->DeactivatefogVisually();
    ASSERT_EQ(creator->fogList.size(), 4u);
    // Gives the fade time to finish. The sprite and its shadow are checked separately because each
    // has its own colour.
    w.stepSeconds(0.2f);
    for (const auto& ref : creator->fogList) {
        EXPECT_FLOAT_EQ(ref->_spriteRenderer->color.a, 0.0f);
        EXPECT_FLOAT_EQ(ref->shadow->color.a, 0.0f);
    }
    // Unlike the fade above, this switches off the creator's whole object, which the next
    // InitializeFog has to undo.
    creator->DeactivateFog();
    EXPECT_FALSE(creator->gameObject().activeSelf());
    creator->InitializeFog();
    EXPECT_TRUE(creator->gameObject().activeSelf()) << "fog is switched on again when laid";
}

TEST(SpriteOrderInterpolation, OrderFollowsHeightRoundedDown) {
    testsupport::TestWorld w;
    auto& sprite = w.makeWith<engine::SpriteRenderer>("s");
    // Added to the sprite's own object and given no reference to it, so the component has to find
    // the renderer there.
    auto& order = sprite.gameObject().AddComponent<game::SpriteOrderInterpolation>();
    order.minMaxOrder = {0, 100};
    order.minMaxY = {-5, 5};
    const struct {
        float y;
        // The order is 100 × (y + 5) / 10, rounded down: 2.49 gives 74.9 and so 74. Heights
        // outside the range are carried on along the same line and not clamped, so -6 gives -10
        // and 7.5 gives 125.
        int order;
    } cases[] = {{0.0f, 50}, {-5.0f, 0}, {2.49f, 74}, {-6.0f, -10}, {7.5f, 125}};
    for (const auto& c : cases) {
        sprite.transform().localPosition = {0, c.y, 0};
        order.Interpolate();
        EXPECT_EQ(sprite.sortingOrder, c.order) << c.y;
    }
    // Equal bounds would mean dividing by a height of zero. The order must stay at 125, which the
    // last case of the loop left behind.
    order.minMaxY = {1, 1};
    order.Interpolate();
    EXPECT_EQ(sprite.sortingOrder, 125) << "a range of no height keeps the order it had";
}

}  // namespace
