/*
 * Advances a TransitionPlayer in fixed time steps and checks what its list of steps does to
 * positions, scales, active flags and a component's colour. The fixture puts a two-step timeline
 * on one panel; the standalone tests build their own players for named slots, active switching and
 * cloning. In each test the step list is filled before begin is called, the world is then stepped,
 * and results are read mainly from the animated objects. Finishing is observed through a listener
 * that counts calls, so a run that ends twice shows up as well as one that never ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/TransitionPlayer.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/ColorAccess.h"
#include "tests/support/TestWorld.h"

namespace transition_test {

using engine::Color;
using engine::TransitionPlayer;
using engine::TransitionProperty;
using engine::TransitionStep;
using engine::Vec3;
using testsupport::TestWorld;

// A renderer stand-in whose colour properties the steps reach through ColorAccess.
class Paint : public engine::Component {
    HL_OBJECT(Paint)
public:
    Color base = Color::white();
};
HL_REGISTER_OBJECT(Paint, engine::Component) {}
// The initialiser runs before main, so the accessors are registered by the time a test starts; the
// bool only gives the call a place to run. Both lambdas ignore the property name, so whatever name
// is passed reaches base.
[[maybe_unused]] const bool kPaintAccess = engine::ColorAccess::add(
    Paint::staticType(), [](engine::Object& o, std::string_view) { return static_cast<Paint&>(o).base; },
    [](engine::Object& o, std::string_view, Color c) { static_cast<Paint&>(o).base = c; });

// A quarter is exact in binary, so summed frames land exactly on 1 and 2 seconds and no spare
// frame is needed to reach an end.
constexpr float kDt = 0.25f;

// Leaves target and slot unset. A step built this way acts on the object that holds the player,
// which is how the fixture moves its panel without naming it.
TransitionStep step(TransitionProperty property, Vec3 from, Vec3 to, float delay, float duration) {
    TransitionStep s;
    s.property = property;
    s.from = from;
    s.to = to;
    s.delay = delay;
    s.duration = duration;
    return s;
}

// A panel that slides in over the first second, then grows over the second.
class TransitionPlayerTest : public ::testing::Test {
protected:
    // The steps cover 0 to 1 s and 1 to 2 s, so a full run takes 8 frames of kDt. The panel begins
    // at x = -5, which is neither end of the slide, so a test can tell that begin itself wrote the
    // start value.
    void SetUp() override {
        player.steps.push_back(step(TransitionProperty::LocalPosition, {0, 0, 0}, {10, 0, 0}, 0, 1));
        player.steps.push_back(step(TransitionProperty::Scale, {1, 1, 1}, {3, 3, 3}, 1, 1));
        player.onFinished.addListener([this] { ++finished; });
        panel.transform().localPosition = {-5, 0, 0};
    }
    Vec3 position() { return panel.transform().localPosition; }
    Vec3 scale() { return panel.transform().localScale; }
    // The world must stay declared before panel and player: members initialise in declaration
    // order, and both references are obtained from it.
    TestWorld w;
    engine::GameObject& panel = w.make("panel");
    TransitionPlayer& player = panel.AddComponent<TransitionPlayer>();
    int finished = 0;
};

TEST_F(TransitionPlayerTest, ForwardPlaysStepsInTimelineOrderAndFinishesOnce) {
    EXPECT_FLOAT_EQ(player.length(), 2.0f);
    player.begin(true);
    EXPECT_EQ(position(), Vec3(0, 0, 0)) << "a step starting at 0 shows its start at once";
    // Two frames are 0.5 s, half of the first step, so x is halfway from 0 to 10.
    w.step(2, kDt);
    EXPECT_FLOAT_EQ(position().x, 5.0f);
    EXPECT_EQ(scale(), Vec3(1, 1, 1)) << "the second step has not started";
    // Six frames in all make 1.5 s, half of the second step: 1 + (3 - 1) * 0.5 = 2.
    w.step(4, kDt);
    EXPECT_FLOAT_EQ(scale().x, 2.0f);
    EXPECT_TRUE(player.isPlaying());
    w.step(2, kDt);
    EXPECT_EQ(position(), Vec3(10, 0, 0));
    EXPECT_EQ(scale(), Vec3(3, 3, 3));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(finished, 1);
    // Another second past the end shows that a finished player does not report again.
    w.step(4, kDt);
    EXPECT_EQ(finished, 1);
}

TEST_F(TransitionPlayerTest, BackwardRunsTheTimelineInReverse) {
    // The end state is set by hand, because this test rewinds without having played forward first.
    panel.transform().localPosition = {10, 0, 0};
    panel.transform().localScale = {3, 3, 3};
    player.begin(false);
    w.step(2, kDt);
    EXPECT_FLOAT_EQ(scale().x, 2.0f) << "the last step goes first, back toward its start";
    EXPECT_EQ(position(), Vec3(10, 0, 0));
    // Five frames are 1.25 s of rewinding, which puts the timeline at 2 - 1.25 = 0.75 s. The slide
    // is then three quarters in, at 7.5, and the scale step has been fully undone.
    w.step(3, kDt);
    EXPECT_FLOAT_EQ(position().x, 7.5f);
    EXPECT_EQ(scale(), Vec3(1, 1, 1));
    w.step(3, kDt);
    EXPECT_EQ(position(), Vec3(0, 0, 0));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player.playingForward());
}

TEST_F(TransitionPlayerTest, BeginningAgainRestartsAndTimeScaleZeroHolds) {
    player.begin(true);
    // After 0.75 s the slide stands at 7.5. The second begin has to put it back to 0 at once,
    // since no frame runs before the check.
    w.step(3, kDt);
    player.begin(true);
    EXPECT_EQ(position(), Vec3(0, 0, 0));
    w->time().timeScale = 0.0f;
    w.step(4, kDt);
    EXPECT_EQ(position(), Vec3(0, 0, 0));
    EXPECT_TRUE(player.isPlaying());
    w->time().timeScale = 1.0f;
    // Eight frames are the whole 2 s counted from the restart; the four held frames added nothing.
    w.step(8, kDt);
    EXPECT_EQ(finished, 1) << "the restarted run finished; the first never did";
}

TEST_F(TransitionPlayerTest, AnInactivePlayerGoesStraightToTheEndAndDeactivationStops) {
    panel.SetActive(false);
    // No frame is stepped before the checks: begin on an inactive object writes both end values
    // and notifies the listener before it returns.
    player.begin(true);
    EXPECT_EQ(position(), Vec3(10, 0, 0));
    EXPECT_EQ(scale(), Vec3(3, 3, 3));
    EXPECT_EQ(finished, 1);

    panel.SetActive(true);
    player.begin(false);
    w.step(1, kDt);
    panel.SetActive(false);
    EXPECT_FALSE(player.isPlaying());
    // Read after deactivation and used as the reference: the interrupted rewind must stay where it
    // stopped.
    const Vec3 stoppedScale = scale();
    panel.SetActive(true);
    // Eight frames would complete the rewind if reactivation resumed it. The count stays at 1, so
    // being stopped does not count as finishing.
    w.step(8, kDt);
    EXPECT_EQ(scale(), stoppedScale);
    EXPECT_EQ(finished, 1);
}

TEST(TransitionSlots, ASlotCanBeReboundToAnotherTargetAtRunTime) {
    TestWorld w;
    auto& owner = w.make("joint");
    auto& first = w.make("first").AddComponent<Paint>();
    auto& second = w.make("second").AddComponent<Paint>();
    auto& player = owner.AddComponent<TransitionPlayer>();
    TransitionStep glow;
    glow.slot = "Material";
    glow.property = TransitionProperty::Color;
    glow.fromColor = {0, 0, 0, 1};
    glow.toColor = {1, 1, 0, 1};
    glow.duration = 1;
    player.steps.push_back(glow);
    // The copy keeps glow's duration, so if its slot did resolve it would take alpha from 1 to 0
    // in the same second. That is what makes the alpha check below meaningful.
    TransitionStep fade = glow;
    fade.slot = "Unbound";
    fade.property = TransitionProperty::Alpha;
    fade.from = {1, 0, 0};
    fade.to = {0, 0, 0};
    player.steps.push_back(fade);
    player.slots.push_back({"Material", engine::Ref<engine::Object>(&first)});

    player.begin(true);
    w.step(10, 0.1f);
    EXPECT_EQ(first.base, Color(1, 1, 0, 1));
    EXPECT_EQ(first.base.a, 1.0f) << "a step whose slot is bound to nothing animates nothing";

    // Binding a name that is already present replaces its target, so the next run colours second.
    EXPECT_TRUE(player.bindSlot("Material", &second));
    EXPECT_FALSE(player.bindSlot("", &second));
    player.begin(true);
    w.step(10, 0.1f);
    EXPECT_EQ(second.base, Color(1, 1, 0, 1));
    EXPECT_EQ(player.slotTarget("Material"), &second);

    w->Destroy(second.gameObject());
    // Destroy takes effect at the end of a frame, so one has to pass before the slot reads as
    // empty.
    w.step();
    player.begin(true);
    w.step(10, 0.1f);  // a slot whose target is gone is skipped
    EXPECT_EQ(player.slotTarget("Material"), nullptr);
}

TEST(TransitionActive, ShowsAtTheStepForwardAndHidesAtItBackward) {
    TestWorld w;
    auto& owner = w.make("owner");
    auto& mark = w.make("mark");
    mark.SetActive(false);
    auto& player = owner.AddComponent<TransitionPlayer>();
    // A zero-length step acts as a switch at 0.5 s. The one-second slide added after it stretches
    // the timeline, so the switch has time on both sides in either direction.
    TransitionStep show = step(TransitionProperty::Active, {0, 0, 0}, {1, 0, 0}, 0.5f, 0);
    show.target.reset(&mark);
    player.steps.push_back(show);
    player.steps.push_back(step(TransitionProperty::LocalPosition, {0, 0, 0}, {1, 0, 0}, 0, 1));
    player.begin(true);
    w.step(1, 0.25f);
    EXPECT_FALSE(mark.activeSelf());
    // The second frame lands exactly on 0.5 s, and reaching that time is enough to switch.
    w.step(1, 0.25f);
    EXPECT_TRUE(mark.activeSelf());
    w.step(4, 0.25f);
    player.begin(false);
    w.step(1, 0.25f);
    EXPECT_TRUE(mark.activeSelf());
    // Rewinding from 1 s, the first frame reaches 0.75 s and leaves the mark shown; this one
    // reaches 0.5 s and hides it.
    w.step(1, 0.25f);
    EXPECT_FALSE(mark.activeSelf());
}

TEST(TransitionClone, ACopiedPlayerAnimatesTheCopiesOfItsTargets) {
    TestWorld w;
    auto& switchObject = w.make("switch");
    auto& knob = w.make("knob", &switchObject);
    auto& outside = w.make("outside").AddComponent<Paint>();
    auto& player = switchObject.AddComponent<TransitionPlayer>();
    TransitionStep slide = step(TransitionProperty::LocalPosition, {0, 0, 0}, {1, 0, 0}, 0, 0.5f);
    slide.target.reset(&knob);
    player.steps.push_back(slide);
    player.slots.push_back({"Material", engine::Ref<engine::Object>(&outside)});

    auto& copy = w->Instantiate(switchObject);
    auto* copiedPlayer = copy.GetComponent<TransitionPlayer>();
    ASSERT_NE(copiedPlayer, nullptr);
    ASSERT_EQ(copiedPlayer->steps.size(), 1u);
    EXPECT_EQ(copiedPlayer->steps[0].target.get(), copy.find("knob")) << "a target inside the copy is remapped";
    EXPECT_EQ(copiedPlayer->slotTarget("Material"), &outside) << "a target outside stays";
    copiedPlayer->begin(true);
    // 0.75 s runs past the 0.5 s slide, so the copy's knob must hold the end value and not
    // overshoot it.
    w.step(3, 0.25f);
    EXPECT_EQ(copy.find("knob")->transform().localPosition, Vec3(1, 0, 0));
    EXPECT_EQ(knob.transform().localPosition, Vec3(0, 0, 0));
}

}  // namespace transition_test
