/*
 * Checks two kinds of player control. The routing tests inject touches in screen pixels and let
 * the input manager decide which button, if any, was pressed; a board position therefore has to
 * pass through screenOf first. The switch tests skip input and call Toggle directly, then look at
 * the element, its fading and toggled companions and the indicator. Frames have to be stepped
 * between cause and check wherever a touch or a fade needs time to take effect.
 */
#include <gtest/gtest.h>

#include "engine/anim/TransitionPlayer.h"
#include "engine/input/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/ColorAccess.h"
#include "game/manipulation/ActiveStateController.h"
#include "game/manipulation/Button.h"
#include "game/manipulation/InputManager.h"
#include "game/presentation/transitions/DoubleSideClickTransition.h"
#include "tests/game/manipulation/ManipFixture.h"
#include "tests/support/TestInput.h"

namespace maniptest {
namespace {

// Two round buttons of radius 0.4, about 3.6 units apart, so no touch can lie on both. Their
// listeners add to one list, which records the order of presses as well as their number.
class Routing : public ::testing::Test {
protected:
    Routing() {
        level.w.makeWith<game::InputManager>("Input");
        a = &button("A", {1.0f, 1.0f});
        b = &button("B", {-1.0f, -2.0f});
    }
    game::Button& button(const char* name, Vec2 at) {
        auto& object = level.w.make(name);
        object.transform().localPosition = {at.x, at.y, 0.0f};
        object.AddComponent<engine::CircleCollider2D>().radius = 0.4f;
        auto& pressable = object.AddComponent<game::Button>();
        // The listener keeps the `name` pointer, not a copy of the text. That holds for the string
        // literals passed by the constructor; a temporary buffer would dangle.
        pressable.OnClick.addListener([this, name]() { presses.emplace_back(name); });
        return pressable;
    }
    Level level;
    game::Button* a = nullptr;
    game::Button* b = nullptr;
    std::vector<std::string> presses;
};

TEST_F(Routing, ATapPressesTheButtonUnderTheFingerOnce) {
    // The point is about 0.14 from the centre of A, well inside its radius, so a tap need not be
    // exact.
    testsupport::press(level.w, level.screenOf({1.1f, 0.9f}));
    level.w.step(5);  // the finger stays down
    testsupport::release(level.w, level.screenOf({1.1f, 0.9f}));
    EXPECT_EQ(presses, std::vector<std::string>{"A"});

    testsupport::tap(level.w, level.screenOf({3.0f, 3.0f}));  // nothing there
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(Routing, TwoFingersLandingTogetherPressTwoButtons) {
    auto& input = testsupport::input(level.w);
    // Both touches are injected before a single step, so they begin in the same frame; the ids 0
    // and 1 keep the fingers apart. The lifts below share a frame in the same way.
    input.injectTouch(0, engine::TouchPhase::Began, level.screenOf({1.0f, 1.0f}));
    input.injectTouch(1, engine::TouchPhase::Began, level.screenOf({-1.0f, -2.0f}));
    level.w.step();
    EXPECT_TRUE(presses.empty()) << "a tap is judged when the finger lifts";
    input.injectTouch(0, engine::TouchPhase::Ended, level.screenOf({1.0f, 1.0f}));
    input.injectTouch(1, engine::TouchPhase::Ended, level.screenOf({-1.0f, -2.0f}));
    level.w.step();
    EXPECT_EQ(presses, (std::vector<std::string>{"A", "B"}));
}

// A finger that travels beyond the slop before it lifts is a drag, wherever it lifts; a finger
// that trembles within it still taps.
TEST_F(Routing, OnlyAFingerThatStaysNearWhereItLandedTaps) {
    // Offsets in the table are added after the conversion to screen space, so they are pixels. The
    // last case lifts exactly where it landed but passes a point 200 px away, so comparing the
    // landing and lifting points alone would wrongly count it as a tap.
    const Vec2 onA = level.screenOf({1.0f, 1.0f});
    struct Case {
        const char* what;
        Vec2 via;
        Vec2 liftAt;
        bool taps;
    } cases[] = {
        {"held still", onA, onA, true},
        {"a tremble of a few pixels", onA + Vec2{4, -3}, onA + Vec2{2, 2}, true},
        {"dragged 300 px away", onA + Vec2{150, 0}, onA + Vec2{300, 0}, false},
        {"dragged away and back onto the button", onA + Vec2{0, 200}, onA, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        presses.clear();
        testsupport::press(level.w, onA);
        testsupport::moveTouch(level.w, c.via);
        testsupport::release(level.w, c.liftAt);
        // One more frame, so that a press arriving late still counts against this case and not the
        // next.
        level.w.step();
        EXPECT_EQ(presses.size(), c.taps ? 1u : 0u);
    }
}

TEST_F(Routing, ATapWhileAPanelBlocksClicksIsDroppedNotQueued) {
    // The number identifies who asked for the block, and the revert below passes the same one.
    game::GameData::RequestClickPermissionChange(42, false);
    testsupport::tap(level.w, level.screenOf({1.0f, 1.0f}));
    game::GameData::RevertClickPermission(42);
    // Clicks are allowed again during these two frames, so a tap that had been kept back would
    // show up now.
    level.w.step(2);
    EXPECT_TRUE(presses.empty());
    testsupport::tap(level.w, level.screenOf({1.0f, 1.0f}));
    EXPECT_EQ(presses.size(), 1u);
}

// A switch with a fading decoration, a toggled object and an indicator whose two players are
// watched.
class Switch : public ::testing::Test {
protected:
    Switch() {
        // Sprites may not have told the tweens about their colour yet; fades need it.
        engine::SpriteRenderer probe;
        // The constructor runs for each test, and this check keeps the accessor from being added
        // again when one is already there.
        if (!engine::ColorAccess::find(probe))
            engine::ColorAccess::add(
                engine::SpriteRenderer::staticType(),
                [](engine::Object& o, std::string_view) { return static_cast<engine::SpriteRenderer&>(o).color; },
                [](engine::Object& o, std::string_view, engine::Color c) { static_cast<engine::SpriteRenderer&>(o).color = c; });
    }
    // Builds the controlled element, its companions and the switch, with `on` as the authored
    // state. The indicator's forward player belongs to on and its backward player to off.
    game::ActiveStateController& make(bool on) {
        element = &level.element("Gate", {0.0f, 0.0f});
        decoration = &level.w.make("Glow");
        // An alpha of 0.8 instead of 1 tells a return to the authored look apart from a return to
        // full opacity.
        decoration->AddComponent<engine::SpriteRenderer>().color = {1, 1, 1, 0.8f};
        shown = &level.w.make("Spark");

        auto& indicator = level.templ("Indicator");
        auto& forward = indicator.AddComponent<engine::TransitionPlayer>();
        auto& backward = indicator.AddComponent<engine::TransitionPlayer>();
        forward.steps.push_back({});
        backward.steps.push_back({});
        auto& pair = indicator.AddComponent<game::DoubleSideClickTransition>();
        pair.ForwardTransition() = &forward;
        pair.BackwardTransition() = &backward;

        return level.build<game::ActiveStateController>("Switch", [&](auto& s, auto&) {
            s.controlledObject = element;
            s.currentState = on;
            s.fadingObjects = {decoration};
            s.TogglingObjects = {shown};
            s.FadeTo = 0.2f;
            s.Vizualize = true;
            s.VizualizationSwitch = &indicator;
        });
    }
    float alpha() const { return decoration->GetComponent<engine::SpriteRenderer>()->color.a; }
    // Reads the players of the controller's own indicator, vizObject, not those of the template.
    // Index 0 is forward and 1 is backward, in the order make() added them.
    engine::TransitionPlayer& player(game::ActiveStateController& s, int k) {
        return *s.vizObject->GetComponents<engine::TransitionPlayer>()[static_cast<size_t>(k)];
    }

    Level level;
    game::SolidObstacle* element = nullptr;
    engine::GameObject* decoration = nullptr;
    engine::GameObject* shown = nullptr;
};

TEST_F(Switch, AuthoredOffStartsFadedHiddenAndInactive) {
    auto& s = make(false);
    // Checked before any further step: an off switch plays the backward transition from its
    // creation, without a Toggle.
    EXPECT_TRUE(player(s, 1).isPlaying());
    EXPECT_FALSE(player(s, 0).isPlaying());
    // Long enough for the fade from 0.8 to 0.2 to finish; sooner, alpha could still lie between
    // the two.
    level.w.stepSeconds(0.3f);
    EXPECT_FALSE(element->isActive);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_NEAR(alpha(), 0.2f, 1e-4f);
    ASSERT_TRUE(s.vizObject);
    expectNear(s.vizObject->transform().position().xy(), {0.0f, 0.0f}, "indicator at the element");
}

TEST_F(Switch, ToggleFlipsTheElementRestoresTheAuthoredLookAndRecalculates) {
    auto& s = make(true);
    s.Toggle();
    // The element changes within the Toggle call itself, while the decoration needs the time
    // stepped below.
    EXPECT_FALSE(element->isActive);
    EXPECT_TRUE(level.scheduler->scheduled);
    EXPECT_EQ(level.playing("Click"), 1);
    level.w.stepSeconds(0.3f);
    EXPECT_NEAR(alpha(), 0.2f, 1e-4f);

    s.Toggle();
    EXPECT_TRUE(player(s, 0).isPlaying());
    level.w.stepSeconds(0.3f);
    EXPECT_TRUE(element->isActive);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_NEAR(alpha(), 0.8f, 1e-4f);
}

}  // namespace
}  // namespace maniptest
