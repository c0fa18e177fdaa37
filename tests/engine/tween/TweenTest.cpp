/*
 * Steps tweens through a test world frame by frame and checks the values they write. The easing
 * test calls the curve function directly, while the fixture tests start tweens on the manager,
 * step the world by a fixed time and then read the transform, colour or captured variable.
 * Expected values therefore follow from frames stepped times kDt, divided by the duration. Colour
 * tweens reach the test component through accessor functions registered before the tests run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/ColorAccess.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/TestWorld.h"

namespace tween_test {

using engine::Color;
using engine::Ease;
using engine::TweenManager;
using engine::Vec3;
using testsupport::TestWorld;

// A component with a colour, standing in for the renderers and labels that register theirs.
class Tinted : public engine::Component {
    HL_OBJECT(Tinted)
public:
    Color color = Color::white();
    Color glow = Color::black();
};
HL_REGISTER_OBJECT(Tinted, engine::Component) {}
// The bool exists so that add() runs during static initialisation, before a test can ask for a
// colour. Both lambdas receive a plain Object and cast it, so they rely on being called with a
// Tinted.
[[maybe_unused]] const bool kTintedAccess = engine::ColorAccess::add(
    Tinted::staticType(),
    [](engine::Object& o, std::string_view property) {
        auto& t = static_cast<Tinted&>(o);
        // A property other than "_Glow" falls back to color, which is how the alpha tween below,
        // given no property, reaches it. The setter must make the same choice, or a tween would
        // read one field and write the other.
        return property == "_Glow" ? t.glow : t.color;
    },
    [](engine::Object& o, std::string_view property, Color c) {
        auto& t = static_cast<Tinted&>(o);
        (property == "_Glow" ? t.glow : t.color) = c;
    });

// At 0.05 s a frame, a 0.2 s tween takes four frames and a 0.1 s tween two, so the halfway value
// falls on a frame and can be checked.
constexpr float kDt = 0.05f;

// gtest builds a new fixture for each test, so tweens left running by one test do not reach the
// next.
class TweenTest : public ::testing::Test {
protected:
    TweenManager& tweens() { return w->service<TweenManager>(); }
    // Must stay declared before object, whose initialiser uses it.
    TestWorld w;
    engine::GameObject& object = w.make("moved");
};

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndHitsKnownMidpoints) {
    // The range ends at InOutBounce, so a curve placed after it in the enum would not be checked
    // here.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto curve = static_cast<Ease>(i);
        // The ends are compared exactly, because a tween that finishes at 0.9999 would leave its
        // target beside the authored value.
        EXPECT_EQ(engine::ease(curve, 0.0f), 0.0f) << i;
        EXPECT_EQ(engine::ease(curve, 1.0f), 1.0f) << i;
        EXPECT_EQ(engine::ease(curve, -3.0f), 0.0f) << "clamped " << i;
        EXPECT_EQ(engine::ease(curve, 7.0f), 1.0f) << "clamped " << i;
    }
    struct Case {
        Ease curve;
        float t;
        float expected;
    };
    // Values follow from the curve formulas: OutQuint at 0.5 is 1 - 0.5^5 = 0.96875, and
    // InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375. The Back curves leave the 0..1 range on
    // purpose, so results must not be clamped.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},    {Ease::InSine, 0.5f, 0.29289322f},  {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},   {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InOutCubic, 0.75f, 0.9375f},
    };
    for (const Case& c : cases) EXPECT_NEAR(engine::ease(c.curve, c.t), c.expected, 1e-5f) << static_cast<int>(c.curve);

    // In-out curves are point-symmetric about the middle.
    for (Ease curve : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint, Ease::InOutSine,
                       Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce}) {
        EXPECT_NEAR(engine::ease(curve, 0.5f), 0.5f, 1e-5f) << static_cast<int>(curve);
        // For InOutQuad, 0.1 gives 0.02 and 0.9 gives 0.98, which add up to 1. The tolerance is
        // wider here because two rounded results are summed.
        for (float t : {0.1f, 0.3f, 0.45f})
            EXPECT_NEAR(engine::ease(curve, t) + engine::ease(curve, 1.0f - t), 1.0f, 1e-4f) << static_cast<int>(curve);
    }
    float peak = 0.0f;
    // Samples the whole curve, since the endpoint checks cannot show an overshoot that happens in
    // between.
    for (float t = 0.0f; t <= 1.0f; t += 0.01f) peak = std::max(peak, engine::ease(Ease::OutElastic, t));
    EXPECT_GT(peak, 1.0f) << "elastic overshoots";
}

TEST_F(TweenTest, MoveRunsForItsDurationLandsExactlyAndCompletesOnce) {
    int completed = 0;
    // The id is taken at the end of the chain, after the callback is set, and is what later
    // lookups use.
    const int id = tweens().moveLocal(object, {1, 2, 0}, 0.2f).setOnComplete([&] { ++completed; }).id();
    EXPECT_GT(id, 0);
    // Two frames are 0.1 s of 0.2 s, so half of (1, 2, 0) is expected.
    w.step(2, kDt);
    EXPECT_NEAR(object.transform().localPosition.x, 0.5f, 1e-5f);
    EXPECT_NEAR(object.transform().localPosition.y, 1.0f, 1e-5f);
    EXPECT_TRUE(tweens().isTweening(id));
    EXPECT_TRUE(tweens().isTweening(object));
    w.step(2, kDt);
    EXPECT_EQ(object.transform().localPosition, Vec3(1, 2, 0));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tweens().isTweening(id));
    EXPECT_FALSE(tweens().isTweening(object));
    // Extra frames after the end would expose a completion that fires again.
    w.step(3, kDt);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DelayWaitsAndTheStartIsReadWhenItEnds) {
    // The delay takes two frames and the move two more. A start read at creation would be y = 0
    // and give 5 on the third frame instead of 7.
    tweens().moveLocalY(object, 10, 0.1f).setDelay(0.1f);
    w.step(1, kDt);
    object.transform().localPosition = {3, 4, 0};  // moved by someone else during the delay
    w.step(1, kDt);
    EXPECT_EQ(object.transform().localPosition, Vec3(3, 4, 0)) << "the delay has just ended";
    w.step(1, kDt);
    EXPECT_NEAR(object.transform().localPosition.y, 7.0f, 1e-4f) << "halfway from 4, where it was when the delay ended";
    EXPECT_EQ(object.transform().localPosition.x, 3.0f) << "a single-axis tween leaves the other axes";
}

TEST_F(TweenTest, ScaledTweensHoldAtTimeScaleZeroAndWallTimeTweensGoOn) {
    float scaledValue = 0, wallValue = 0;
    tweens().value(0.0f, 1.0f, 0.2f, [&](float v) { scaledValue = v; });
    tweens().value(0.0f, 1.0f, 0.2f, [&](float v) { wallValue = v; }).setUnscaledTime();
    // Scaled time stands still from here, while step() still moves wall time on by kDt a frame.
    w->time().timeScale = 0.0f;
    w.step(2, kDt);
    EXPECT_EQ(scaledValue, 0.0f);
    EXPECT_NEAR(wallValue, 0.5f, 1e-5f);
    w->time().timeScale = 1.0f;
    // The scaled tween has now had two running frames of its four, and the wall-time tween has had
    // four, so it is done.
    w.step(2, kDt);
    EXPECT_NEAR(scaledValue, 0.5f, 1e-5f);
    EXPECT_EQ(wallValue, 1.0f);
}

TEST_F(TweenTest, CancelStopsWithoutCompletingById_AndByObject) {
    int completed = 0;
    auto& other = w.make("other");
    const int a = tweens().moveLocalX(object, 5, 0.2f).setOnComplete([&] { ++completed; }).id();
    tweens().scale(object, {2, 2, 2}, 0.2f).setOnComplete([&] { ++completed; });
    const int c = tweens().moveLocalX(other, 5, 0.2f).setOnComplete([&] { ++completed; }).id();
    w.step(1, kDt);
    tweens().cancel(a);
    EXPECT_FALSE(tweens().isTweening(a));
    EXPECT_TRUE(tweens().isTweening(object)) << "the scale tween still runs";
    // Cancelling by object takes the remaining scale tween but must leave the one on the other
    // object alone.
    tweens().cancel(object);
    EXPECT_FALSE(tweens().isTweening(object));
    const float stoppedAt = object.transform().localPosition.x;
    // The other object's tween has three frames left, so five are enough for it to complete.
    w.step(5, kDt);
    EXPECT_EQ(object.transform().localPosition.x, stoppedAt);
    EXPECT_EQ(completed, 1) << "only the other object's tween completed";
    EXPECT_FALSE(tweens().isTweening(c));
    tweens().cancel(12345);  // unknown ids are ignored
}

TEST_F(TweenTest, DestroyedTargetsAndOwnersEndQuietly) {
    int completed = 0;
    // Starts at a value the 0..1 tween cannot produce.
    float last = -1;
    auto& segment = w.make("segment");
    const int moveId = tweens().move(object, {1, 1, 0}, 0.2f).setOnComplete([&] { ++completed; }).id();
    // Passing segment ties the value tween to that object's life, although the callback does not
    // touch it.
    const int widthId = tweens().value(segment, 0.0f, 1.0f, 0.2f, [&](float v) { last = v; })
                            .setOnComplete([&] { ++completed; }).id();
    w.step(1, kDt);
    w->Destroy(object);
    w->Destroy(segment);
    w.step(1, kDt);  // the objects go at the end of this frame
    // Read after the frame in which the objects go, because the tween may still update once during
    // that frame. From here on the test uses ids and not the object references.
    const float lastSeen = last;
    // Six frames in total exceed the 0.2 s duration, so a tween that survived its target would
    // have completed by now.
    w.step(4, kDt);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(tweens().isTweening(moveId));
    EXPECT_FALSE(tweens().isTweening(widthId));
    EXPECT_EQ(last, lastSeen);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, RotationTakesTheShortWayAndLandsOnTheAuthoredAngle) {
    object.transform().localEulerAngles = {0, 0, 350};
    // From 350 to 10 the short way is +20 degrees, with its middle at 360. The long way is -340,
    // with its middle at 180.
    tweens().rotateZ(object, 10, 0.2f);
    w.step(2, kDt);
    // Folds the angle into one turn so that 360 and 0 compare as the same angle.
    const float mid = std::fmod(object.transform().localEulerAngles.z + 360.0f, 360.0f);
    EXPECT_NEAR(mid, 0.0f, 1e-3f) << "through 0, not back through 180";
    w.step(2, kDt);
    // The end must read 10, not the equivalent 370 that adding 20 to 350 would give.
    EXPECT_EQ(object.transform().localEulerAngles.z, 10.0f);
}

TEST_F(TweenTest, ColourAndAlphaReachRegisteredComponentsThroughTheirObject) {
    auto& tinted = object.AddComponent<Tinted>();
    tinted.color = {1, 0, 0, 1};
    // The alpha tween is given the object and has to find the component on it, whereas the colour
    // tween is given the component itself.
    tweens().alpha(object, 0.0f, 0.2f);
    tweens().color(tinted, Color{0, 0, 1, 1}, 0.2f, "_Glow");
    w.step(2, kDt);
    EXPECT_NEAR(tinted.color.a, 0.5f, 1e-5f);
    EXPECT_EQ(tinted.color.r, 1.0f) << "alpha leaves the hue";
    EXPECT_NEAR(tinted.glow.b, 0.5f, 1e-5f);
    w.step(2, kDt);
    EXPECT_EQ(tinted.color, Color(1, 0, 0, 0));
    EXPECT_EQ(tinted.glow, Color(0, 0, 1, 1));

    auto& plain = w.make("no colour");
    const int id = tweens().alpha(plain, 0.0f, 0.1f).id();
    w.step(3, kDt);
    EXPECT_FALSE(tweens().isTweening(id)) << "a target without a colour only waits out its time";
}

TEST_F(TweenTest, LoopsPingPongAndChainsFromCompletion) {
    std::vector<float> seen;
    // Three counts the passes in total, and true makes every second one run backwards. With two
    // frames a pass, each turning point is reported once, without a repeated start value.
    tweens().value(0.0f, 1.0f, 0.1f, [&](float v) { seen.push_back(v); }).setLoops(3, true);
    w.step(6, kDt);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f}));

    // A tween started from a completion runs from the next frame on, not in the same step.
    bool second = false;
    // The delayed call fires in the first step, and the move it starts then needs two full frames.
    tweens().delayedCall(kDt, [&] { tweens().moveLocalX(object, 1, 0.1f).setOnComplete([&] { second = true; }); });
    w.step(1, kDt);
    EXPECT_EQ(object.transform().localPosition.x, 0.0f);
    w.step(2, kDt);
    EXPECT_TRUE(second);

    // A negative count repeats without end; fifty frames are 25 passes.
    const int forever = tweens().value(0.0f, 1.0f, 0.1f, [](float) {}).setLoops(-1).id();
    w.step(50, kDt);
    EXPECT_TRUE(tweens().isTweening(forever));
}

TEST_F(TweenTest, CallbacksMayStartTweensWhileTweensAdvance) {
    // Starting tweens from an update callback grows the pool under the running tween.
    int started = 0;
    float last = 0;
    tweens().value(0.0f, 1.0f, 0.1f, [&](float v) {
        last = v;
        // Guards against starting another batch on the later updates. The 200 moves start in frame
        // one and end by frame three, before the outer tween does.
        if (started == 0)
            for (; started < 200; ++started) tweens().moveLocalX(object, 1, 0.1f);
    }).setLoops(2);
    w.step(4, kDt);
    EXPECT_EQ(last, 1.0f);
    EXPECT_EQ(tweens().activeCount(), 0u);
    EXPECT_EQ(object.transform().localPosition.x, 1.0f);
}

TEST_F(TweenTest, ZeroDurationAndSetFromAreHonoured) {
    // With no duration there is no progress ratio to compute, and the target must be reached on
    // the first step.
    tweens().moveLocal(object, {4, 0, 0}, 0.0f);
    w.step(1, kDt);
    EXPECT_EQ(object.transform().localPosition.x, 4.0f);
    // Half time under InQuad is 0.25, so starting from 0 gives 2.5. Starting from the current x of
    // 4 would give 5.5.
    tweens().moveLocalX(object, 10, 0.1f).setFrom(Vec3{0, 0, 0}).setEase(Ease::InQuad);
    w.step(1, kDt);
    EXPECT_NEAR(object.transform().localPosition.x, 2.5f, 1e-5f);
}

}  // namespace tween_test
