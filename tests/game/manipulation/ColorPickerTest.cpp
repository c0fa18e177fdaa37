/*
 * Drives a colour picker through its presses and checks what reaches the object it recolours. Each
 * test makes the target first, gives it a colour where the start matters, and then builds the
 * picker, because the picker takes its starting index from the colour the target has at that
 * moment. From there ChangeColor moves one entry along the list, and the outcome is read back from
 * the target, from the index and from the transition players of the swatches. The last test
 * reaches ChangeColor through a button's click event instead of calling it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/TransitionPlayer.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/beams/IElementAnimation.h"
#include "game/colour/ColorController.h"
#include "game/colour/ColoredLaserReceiver.h"
#include "game/manipulation/Button.h"
#include "game/presentation/transitions/DoubleSideClickTransition.h"
#include "tests/game/manipulation/ManipFixture.h"

namespace maniptest {
namespace {

// The element's sprite animation as the picker sees it: the transitions it was asked to play.
class AnimationRecorder : public engine::Component, public game::IElementAnimation {
    HL_OBJECT(AnimationRecorder)
public:
    void uptodate(const std::string&) override {}
    void playTransition(const std::string& name) override { played.push_back(name); }
    std::vector<std::string> played;
};
HL_REGISTER_OBJECT(AnimationRecorder, engine::Component) { type.implements("IElementAnimation"); }

class Picker : public ::testing::Test {
protected:
    // Authors a picker over `target`. The order of `colours` becomes the order of possibleColors,
    // so a position in the argument is also a value of currentColorIndex. The target is held by
    // address and has to outlive the picker.
    game::ColorController& picker(game::AColorableObject& target, std::vector<int16_t> colours, bool swatches = false) {
        engine::GameObject* swatch = nullptr;
        if (swatches) {
            swatch = &level.templ("Swatch");
            swatch->AddComponent<game::ColoredObject>();
            // The order of these two additions matters: player() finds the lit transition at index
            // 0 and the dim one at index 1 by their place on the object.
            auto& lit = swatch->AddComponent<engine::TransitionPlayer>();
            auto& dim = swatch->AddComponent<engine::TransitionPlayer>();
            engine::TransitionStep fade;
            fade.property = engine::TransitionProperty::Alpha;  // leaves the swatch where it is
            lit.steps.push_back(fade);
            dim.steps.push_back(fade);
            auto& pair = swatch->AddComponent<game::DoubleSideClickTransition>();
            pair.ForwardTransition() = &lit;
            pair.BackwardTransition() = &dim;
        }
        // The fields are filled inside the callback because build() attaches the object after it
        // returns, and the picker's creation must already see them.
        return level.build<game::ColorController>("Picker", [&](auto& p, auto& object) {
            p.affectedObject = &target;
            for (int16_t c : colours) p.possibleColors.push_back({c, {}, {}});
            p.Vizualize = swatches;
            p.ColorVizualization = swatch;
            p.VizualizationAnchor = &object;
            p.maxVizualizationRadius = 2.0f;
        });
    }
    // Goes from the entry's transition interface to its component, then to the swatch object, and
    // picks player `k`: 0 is lit, 1 is dim. Neither the cast nor the index is checked, so use it
    // on pickers built with swatches.
    static engine::TransitionPlayer& player(const game::ColorVizualizationStruct& entry, int k) {
        auto* object = dynamic_cast<engine::Component*>(entry.VizualizationTransitions.get());
        return *object->gameObject().GetComponents<engine::TransitionPlayer>()[static_cast<size_t>(k)];
    }
    Level level;
};

TEST_F(Picker, PressesCycleFromTheElementsColourAndLastThroughRecalculations) {
    auto& element = level.element("Prism", {0.0f, 0.0f}, true);
    auto* colour = static_cast<game::ColoredObject*>(element.ColorController.get());
    // Colour 2 is entry 1 of {0, 2, 4}. The first press therefore gives entry 2, colour 4, and the
    // next ones wrap round to 0, 2 and 4 again.
    colour->currentColor(2);
    auto& p = picker(*colour, {0, 2, 4});
    EXPECT_EQ(p.currentColorIndex, 1);
    for (int16_t expected : {4, 0, 2, 4}) {
        p.ChangeColor();
        EXPECT_TRUE(level.scheduler->scheduled);
        EXPECT_EQ(colour->currentColor(), expected);
        // Falling back to the default keeps the picked colour only if the press changed the
        // default as well as the colour shown.
        colour->FallbackToDefaultColor();
        EXPECT_EQ(colour->currentColor(), expected) << "the picked colour is the default";
        level.w.step();
    }
    EXPECT_GE(level.playing("Click"), 1);
}

TEST_F(Picker, AColourOffTheListStartsAtTheFirstEntry) {
    auto& element = level.element("Prism", {0.0f, 0.0f}, true);
    auto& p = picker(*element.ColorController, {1, 3});
    // The element's own colour is neither 1 nor 3, so the index falls back to 0. The press still
    // advances from there, which is why the result is 3 and not 1.
    EXPECT_EQ(p.currentColorIndex, 0);
    p.ChangeColor();
    EXPECT_EQ(element.ColorController->currentColor(), 3);
}

TEST_F(Picker, ARecolouredReceiverWantsTheNewColour) {
    auto& object = level.w.make("Receiver");
    auto& receiver = object.AddComponent<game::ColoredLaserReceiver>();
    receiver.requiredColor = 0;
    auto& p = picker(receiver, {0, 5});
    p.ChangeColor();
    EXPECT_EQ(receiver.requiredColor, 5);
}

TEST_F(Picker, SwatchesSitClockwiseFromTheTopAndTheCurrentOneIsLit) {
    auto& element = level.element("Prism", {0.0f, 0.0f}, true);
    element.ColorController->currentColor(3);
    auto& p = picker(*element.ColorController, {1, 3, 5}, true);
    // Three swatches use sqrt(0.5) of the maximum radius: 2.0 * 0.7071 is about 1.414.
    const float r = 2.0f * std::sqrt(0.5f);
    // Sine gives x and cosine gives y, so angle 0 is the top and growing angles run clockwise. The
    // second swatch, at 120 degrees, lands near (1.22, -0.71), the third, at 240 degrees, near
    // (-1.22, -0.71).
    const Vec2 expected[] = {{0.0f, r}, {r * std::sin(2.0944f), r * std::cos(2.0944f)},
                             {r * std::sin(4.18879f), r * std::cos(4.18879f)}};
    for (size_t k = 0; k < 3; ++k) {
        const auto& entry = p.possibleColors[k];
        ASSERT_TRUE(entry.VizualizationColorManager);
        auto& swatch = entry.VizualizationColorManager->gameObject();
        expectNear(swatch.transform().localPosition.xy(), expected[k], "swatch place");
        EXPECT_EQ(entry.VizualizationColorManager->currentColor(), entry.color);
        EXPECT_EQ(player(entry, 0).isPlaying(), k == 1) << "lit swatch " << k;
    }
    // The press moves from entry 1 to entry 2. The dim player is expected to run on both other
    // swatches, entry 0 included, although that one was not lit before.
    p.ChangeColor();
    EXPECT_TRUE(player(p.possibleColors[2], 0).isPlaying());
    EXPECT_TRUE(player(p.possibleColors[0], 1).isPlaying());
    EXPECT_TRUE(player(p.possibleColors[1], 1).isPlaying());
}

TEST_F(Picker, AnAnimatedPickerPlaysItsSpawnOnceTheDelayHasPassed) {
    auto& element = level.element("Prism", {0.0f, 0.0f}, true);
    AnimationRecorder* animation = nullptr;
    level.build<game::ColorController>("Picker", [&](auto& p, auto& object) {
        p.affectedObject = element.ColorController.get();
        p.possibleColors.push_back({0, {}, {}});
        p.Vizualize = true;
        // `object` has a deduced type here, so the call needs the `template` keyword to parse. The
        // recorder joins the object before it is attached.
        animation = &object.template AddComponent<AnimationRecorder>();
    });
    level.w.stepSeconds(game::ColorController::kSpawnDelay * 0.5f);
    EXPECT_TRUE(animation->played.empty());
    // One and a half delays have now passed in total. Comparing the whole list also catches a
    // spawn that plays twice.
    level.w.stepSeconds(game::ColorController::kSpawnDelay);
    EXPECT_EQ(animation->played, std::vector<std::string>{"Spawn"});
}

TEST_F(Picker, ATapOnTheElementsButtonRecolours) {
    auto& element = level.element("Prism", {0.0f, 0.0f}, true);
    auto& p = picker(*element.ColorController, {0, 1});
    auto& button = element.gameObject().AddComponent<game::Button>();
    // The call is bound by handle and method name, so the compiler will not notice if ChangeColor
    // is renamed.
    button.OnClick.persistentCalls().push_back({p.handle(), "ChangeColor", {}});
    button.OnTouch();
    EXPECT_EQ(element.ColorController->currentColor(), 1);
}

}  // namespace
}  // namespace maniptest
