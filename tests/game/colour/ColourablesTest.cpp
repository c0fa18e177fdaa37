/*
 * Exercises the colourable components directly: which beam directions they accept, how a colour
 * reaches renderers, lights and followers, and when a repaint is held back. Most tests set up
 * components by hand and set the colour themselves; one casts real beams at an obstacle. Where
 * authored fields matter at creation, the object is built detached, filled in and only then
 * attached. Tests that need the registry of colourables use the default Board.
 */
#include <gtest/gtest.h>

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/colour/ColoredLightExtension.h"
#include "game/colour/ColoredSteam.h"
#include "game/colour/IColorTransitionPlayer.h"
#include "tests/game/beams/BoardFixture.h"

namespace {

// Stands in for the object's sprite animation: records what it is asked to play.
class TransitionRecorder : public engine::Component, public game::IColorTransitionPlayer {
    HL_OBJECT(TransitionRecorder)
public:
    // Calls in the order they came. The object pointers are kept only to compare identity and are
    // not owned.
    std::vector<std::pair<std::string, engine::Object*>> played;
    void playColorTransition(const std::string& trName, engine::Object* material) override {
        played.emplace_back(trName, material);
    }
};

// The interface is named here because C++ inheritance alone does not tell the type registry about
// it.
HL_REGISTER_OBJECT(TransitionRecorder, engine::Component) { type.implements("IColorTransitionPlayer"); }

using boardtest::Board;
using engine::Vec2;
using game::ColoredObject;

TEST(ColoredObjectTest, AcceptsDirectionsByTheirUnitVector) {
    Board b(false);
    auto& colour = b.w.makeWith<ColoredObject>("c");
    EXPECT_TRUE(colour.isAcceptableVector({0, -3})) << "no list: every direction";
    // Length must not matter on either side: {2.5, 0} matches {1, 0}, and {3, 3} matches {1, 1},
    // which is not a unit vector itself.
    colour.AcceptingVector = {{1, 0}, {1, 1}};
    EXPECT_TRUE(colour.isAcceptableVector({2.5f, 0}));
    EXPECT_TRUE(colour.isAcceptableVector({3, 3}));
    EXPECT_FALSE(colour.isAcceptableVector({-1, 0}));
    colour.AcceptingVector = {{0, 1}, {0, 0}};
    EXPECT_TRUE(colour.isAcceptableVector({-1, 0})) << "a zero entry accepts everything";
}

TEST(ColoredObjectTest, PaintsEachRendererInItsOwnMaterialOrOneSharedInstance) {
    Board b(false);
    auto& object = b.w->createDetached("body");
    auto& first = object.AddComponent<engine::SpriteRenderer>();
    auto& second = object.AddComponent<engine::SpriteRenderer>();
    auto& lightObject = object.AddComponent<engine::Light2D>();
    auto& light = object.AddComponent<game::ColoredLightExtension>();
    light.lights.emplace_back(&lightObject);
    // The light extension has its own colour table, so the light turns cyan at 2.5 whatever the
    // palette below holds for colour 3.
    light.Colors[3] = {engine::Color{0, 1, 1, 1}, 2.5f};
    auto& colour = object.AddComponent<ColoredObject>();
    colour.renderer = {&first, &second};
    colour.lights.emplace_back(&light);
    colour.Colors = Board::palette();
    // Must come after the palette is assigned, since that assignment replaces the whole table and
    // would drop the extra colour.
    colour.Colors[3].additionalColours.push_back({"_RimColor", engine::Color{1, 0, 0, 1}});
    b.w->attach(object);

    colour.SetColor(3);
    EXPECT_EQ(colour.currentColor(), 3);
    EXPECT_NE(first.material(), second.material());
    EXPECT_EQ(first.material()->color(), colour.Colors[3].baseColor);
    EXPECT_EQ(first.material()->emission(), colour.Colors[3].emmisionColor);
    EXPECT_EQ(second.material()->getColor("_RimColor"), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(first.color, colour.Colors[3].baseColor) << "sprite renderers are tinted as well";
    EXPECT_EQ(lightObject.color, (engine::Color{0, 1, 1, 1}));
    EXPECT_FLOAT_EQ(lightObject.intensity, 2.5f);

    // The switch is flipped after separate materials were already made, so the next SetColor has
    // to bring both renderers onto one instance.
    colour.optimizeRenderers = true;
    colour.SetColor(1);
    EXPECT_EQ(first.material(), second.material());
    EXPECT_EQ(second.material()->color(), colour.Colors[1].baseColor);
}

TEST(ColoredObjectTest, AColourTransitionPlaysOncePerRendererMaterialThenOnItsOwn) {
    Board b(false);
    auto& object = b.w->createDetached("joint");
    auto& body = object.AddComponent<engine::SpriteRenderer>();
    auto& rim = object.AddComponent<engine::SpriteRenderer>();
    auto& colour = object.AddComponent<ColoredObject>();
    colour.renderer = {&body};
    colour.spRenderer = {&rim};
    b.w->attach(object);
    colour.InvokeColorTransition("HighLight");  // no sprite animation: nothing to play, no crash

    auto& recorder = object.AddComponent<TransitionRecorder>();
    colour.InvokeColorTransition("HighLight");
    // The order counts: the `renderer` entries, then the `spRenderer` entries, then one call with
    // no object for the transition's own turn.
    const std::vector<std::pair<std::string, engine::Object*>> expected{
        {"HighLight", &body}, {"HighLight", &rim}, {"HighLight", nullptr}};
    EXPECT_EQ(recorder.played, expected);
}

TEST(ColoredObjectTest, ExcludedObjectsKeepTheirLookUntilAForcedRepaint) {
    Board b;
    auto& object = b.w->createDetached("excluded");
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    auto& colour = object.AddComponent<ColoredObject>();
    colour.spRenderer.emplace_back(&sprite);
    colour.Colors = Board::palette();
    colour.ExcludeFromAutomaticUpdate = true;
    colour.defaultColor = 2;
    b.w->attach(object);
    // Taken after attaching, so anything painted at creation is already part of the look that must
    // be kept.
    const engine::Color untouched = sprite.color;
    colour.currentColor(4);
    // The excluded object has already accepted colour 4 but must not show it. The forced repaint
    // then paints 4, not the default 2.
    b.colours->UpdateAllColors();
    EXPECT_EQ(sprite.color, untouched);
    colour.UpdateColor(true);
    EXPECT_EQ(sprite.color, colour.Colors[4].baseColor);
}

TEST(ColoredObjectTest, PassesItsColourToAssociatedObjectsAndDropsDestroyedOnes) {
    Board b;
    auto& main = b.w.makeWith<ColoredObject>("main");
    auto& follower = b.w.makeWith<ColoredObject>("follower");
    auto& gone = b.w.makeWith<ColoredObject>("gone");
    main.associatedObjects = {&follower, &gone};
    // Destroyed through the world and followed by a step, so the entry in `main` is dead by the
    // time a colour is passed on.
    b.w->Destroy(gone.gameObject());
    b.w.step();
    main.currentColor(5);
    EXPECT_EQ(follower.currentColor(), 5);
    EXPECT_EQ(main.associatedObjects.size(), 1u);
}

// The authored followers are marked when the colourable is created; one of them going must not
// hand its mark to a marker added at run time.
TEST(ColoredObjectTest, AMarkerAddedAfterAnAuthoredFollowerWentIsStillDroppedAsARunTimeOne) {
    Board b;
    auto& gone = b.w.makeWith<ColoredObject>("gone");
    auto& kept = b.w.makeWith<ColoredObject>("kept");
    auto& marker = b.w.makeWith<ColoredObject>("marker");
    auto& object = b.w->createDetached("main");
    auto& main = object.AddComponent<ColoredObject>();
    // Filled in before attaching, because the marks are taken at creation: entries 0 and 1 count
    // as authored.
    main.associatedObjects = {&gone, &kept};
    b.w->attach(object);
    b.w->Destroy(gone.gameObject());
    b.w.step();
    // Passing on a colour drops the dead entry, so `kept` moves from index 1 to 0 and its mark has
    // to move with it. Were mark 1 left behind, the marker added next would land on index 1 and be
    // taken for an authored follower.
    main.currentColor(5);
    main.associatedObjects.emplace_back(&marker);
    main.dropRuntimeAssociations();
    ASSERT_EQ(main.associatedObjects.size(), 1u) << "the run-time marker took the place of an authored follower";
    EXPECT_EQ(main.associatedObjects[0].get(), &kept);
    EXPECT_EQ(main.PreservedAssociatedObjects, std::vector<int32_t>{0});
}

// Two beams reach the target and neither may colour it: one travels in the accepted direction but
// has no colour (6), the other has colour 1 but comes from below. The target keeps its default, 4.
TEST(ColoredObjectTest, IgnoresNeutralAndUnacceptedBeamsAndFallsBackToItsDefault) {
    Board b;
    b.caster("neutral", {0, 0}, {1, 0}, 6);
    b.caster("sideways", {2, -2}, {0, 1}, 1);
    auto& target = b.place<game::SolidObstacle>("target", {2, 0}, {}, 4);
    target.ColorController->AcceptingVector = {{1, 0}};
    b.stepToFirstPicture();
    // Both beams must really arrive, otherwise keeping the default would prove nothing.
    EXPECT_EQ(target.incomingLasers().size(), 2u);
    EXPECT_EQ(Board::colourOf(target), 4);
}

TEST(ColoredSteamTest, ShowsItsParentsColourWhateverArrives) {
    Board b;
    auto& machine = b.w.makeWith<ColoredObject>("machine");
    machine.currentColor(3);
    auto& steam = b.w.makeWith<game::ColoredSteam>("steam");
    steam.parent.reset(&machine);
    // An empty list of beams would leave an ordinary colourable on its own default; the steam must
    // still show its parent's 3.
    steam.CalculateColor({});
    EXPECT_EQ(steam.currentColor(), 3);
    // Only the parent changes here, and the steam must report 5 without being recalculated.
    machine.currentColor(5);
    EXPECT_EQ(steam.currentColor(), 5);
}

}  // namespace
