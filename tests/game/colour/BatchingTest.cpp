// Material batching: groups of equal key forming, following a colour change and sharing the
// leader's material one frame after a repaint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "game/colour/ColoredObject.h"
#include "game/colour/ColoredObjectsContainer.h"
#include "game/colour/ColoredSetPassCallsController.h"
#include "game/colour/SetPassCallsController.h"
#include "game/colour/SetPassCallsOptimizer.h"
#include "tests/game/beams/BoardFixture.h"

namespace {

using boardtest::Board;
using game::ASetPassCallsController;
using game::ColoredObject;
using game::SetPassCallsOptimizer;

// Holds plain pointers into components the world owns, so a Piece goes stale once its object is
// destroyed, and none of its members may be read after that.
struct Piece {
    engine::SpriteRenderer* sprite = nullptr;
    ColoredObject* colour = nullptr;
    ASetPassCallsController* batching = nullptr;
};

// Builds pieces of chosen key and colour, then reads back the groups and the materials on the
// sprites. The constructor makes the registry before the optimizer. Each test fills the same
// optimizer, and gtest builds a new fixture for each test, so no groups carry over.
class BatchingTest : public ::testing::Test {
protected:
    BatchingTest() {
        auto& registry = b.w.makeWith<game::ColoredObjectsContainer>("colours");
        colours = &registry;
        optimizer = &b.w.makeWith<SetPassCallsOptimizer>("batching");
    }

    // A body with one sprite and, when `part` is given, a visual part of that name that mirrors it.
    template <class Controller>
    Piece make(const std::string& name, const std::string& key, int16_t colour, bool optimize = true,
               const char* part = nullptr, bool tintOnly = false) {
        // The object stays detached until its fields are set, so whatever attaching triggers sees
        // the finished key, colour and flags. Keep `attach` as the last step.
        auto& object = b.w->createDetached(name);
        Piece p;
        p.sprite = &object.AddComponent<engine::SpriteRenderer>();
        p.colour = &object.AddComponent<ColoredObject>();
        // The two lists lead to different outcomes: a sprite in `renderer` is painted through a
        // material, while one in `spRenderer` is only tinted and goes on drawing with the material
        // it had.
        if (tintOnly) p.colour->spRenderer = {p.sprite};
        else p.colour->renderer = {p.sprite};
        p.colour->Colors = Board::palette();
        p.colour->defaultColor = colour;
        p.colour->SetPassCallsOptimization = optimize;
        // The part has its own colourable but no batching controller, so it can share a material
        // only through the controller on the body. Listing it in `associatedObjects` also hands it
        // the body's colour.
        if (part) {
            auto& partObject = b.w->createDetached(part);
            partObject.setParent(&object);
            auto& partSprite = partObject.template AddComponent<engine::SpriteRenderer>();
            auto& partColour = partObject.template AddComponent<ColoredObject>();
            partColour.renderer = {&partSprite};
            partColour.Colors = Board::palette();
            p.colour->associatedObjects.emplace_back(&partColour);
        }
        auto& controller = object.AddComponent<Controller>();
        controller.colorController = p.colour;
        controller.GroupIndex = key;
        p.batching = &controller;
        b.w->attach(object);
        return p;
    }

    // A recalculation's repaint, then the frame in which the optimizer shares.
    void repaint() {
        colours->UpdateAllColors();
        b.w.step();
    }

    // Writes each group as key, "x" and member count, in the order the optimizer holds them:
    // "Mirror3" with two members reads "Mirror3x2". Expectations therefore fix the order of the
    // groups as well as their contents.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& g : optimizer->Groups) out.push_back(g.GroupIndex + "x" + std::to_string(g.controlledObjects.size()));
        return out;
    }

    Board b{false};
    game::ColoredObjectsContainer* colours = nullptr;
    SetPassCallsOptimizer* optimizer = nullptr;
};

TEST_F(BatchingTest, EqualColoursShareOneMaterialAndAColourChangeSplitsTheGroup) {
    // The authored key ends in 4 while the piece has colour 3, so the 4 gives way to 3. The key
    // "Mirror" below has no digit and gains the 3, and both pieces end up in "Mirror3".
    Piece a = make<game::ColoredSetPassCallsController>("a", "Mirror4", 3);
    Piece c = make<game::ColoredSetPassCallsController>("c", "Mirror", 3);
    EXPECT_EQ(a.batching->GroupIndex, "Mirror3") << "trailing digits are the colour, and only the colour";
    EXPECT_EQ(keys(), (std::vector<std::string>{"Mirror3x2"}));

    repaint();
    ASSERT_EQ(a.sprite->sharedMaterial(), c.sprite->sharedMaterial());
    EXPECT_EQ(a.sprite->sharedMaterial()->name, "OptimizedMaterial");
    EXPECT_EQ(a.sprite->sharedMaterial()->color(), Board::palette()[3].baseColor);

    // One of them turns colour 1: it leaves for a group of its own; the other stays.
    c.colour->SetDefaultColor(1);
    // No beam is cast in this test, so the colour is moved by setting a new default and then
    // falling back to it.
    c.colour->FallbackToDefaultColor();
    repaint();
    // The group that lost a member keeps its place, and the new one comes after it.
    EXPECT_EQ(keys(), (std::vector<std::string>{"Mirror3x1", "Mirror1x1"}));
    EXPECT_NE(a.sprite->sharedMaterial(), c.sprite->sharedMaterial());
    EXPECT_EQ(c.sprite->sharedMaterial()->color(), Board::palette()[1].baseColor);
    EXPECT_EQ(a.sprite->sharedMaterial()->color(), Board::palette()[3].baseColor) << "the leader's material is not repainted by the other";

    // Back to 3: the groups form again as one.
    c.colour->SetDefaultColor(3);
    c.colour->FallbackToDefaultColor();
    repaint();
    // An emptied group has to vanish, otherwise "Mirror1x0" would still be listed here.
    EXPECT_EQ(keys(), (std::vector<std::string>{"Mirror3x2"}));
    EXPECT_EQ(a.sprite->sharedMaterial(), c.sprite->sharedMaterial());
}

// Being in one group does not by itself mean sharing: pieces under the NoOptimization key are
// counted together yet keep separate materials until they are given a real key.
TEST_F(BatchingTest, PiecesKeyedByTheirMoverMeetInOneGroupAndNoOptimizationIsLeftAlone) {
    // Pieces join under their authored key, then their mover gives them its own.
    Piece joint = make<game::SetPassCallsController>("joint", ASetPassCallsController::kNoOptimization, 2);
    Piece line = make<game::SetPassCallsController>("line", ASetPassCallsController::kNoOptimization, 2);
    Piece end = make<game::SetPassCallsController>("end", ASetPassCallsController::kNoOptimization, 2);
    // With the flag off, the key "Walls" must never show up in `keys()`, even though the piece has
    // the same colour as the others.
    Piece outsider = make<game::SetPassCallsController>("outsider", "Walls", 2, /*optimize=*/false);
    repaint();
    EXPECT_EQ(keys(), (std::vector<std::string>{"NoOptimizationx3"})) << "one that does not take part never joins";
    EXPECT_NE(joint.sprite->sharedMaterial(), line.sprite->sharedMaterial()) << "NoOptimization keeps its own materials";

    // The key is changed on live pieces, with no call to leave or join. These are plain
    // controllers, so the 77 stays in the key although the colour is 2; only the coloured kind
    // replaces trailing digits.
    for (Piece* p : {&joint, &line, &end}) p->batching->GroupIndex = "PositionController77";
    repaint();
    EXPECT_EQ(keys(), (std::vector<std::string>{"PositionController77x3"}));
    EXPECT_EQ(joint.sprite->sharedMaterial(), line.sprite->sharedMaterial());
    EXPECT_EQ(joint.sprite->sharedMaterial(), end.sprite->sharedMaterial());
    EXPECT_NE(outsider.sprite->sharedMaterial(), joint.sprite->sharedMaterial());
}

// Three equal pieces start in one group; one is switched off and later on again, and another is
// destroyed, with a repaint after each stage.
TEST_F(BatchingTest, DisabledAndDestroyedMembers) {
    Piece a = make<game::SetPassCallsController>("a", "Rail", 4);
    Piece c = make<game::SetPassCallsController>("c", "Rail", 4);
    Piece d = make<game::SetPassCallsController>("d", "Rail", 4);
    // Switched off before the repaint, so it is already disabled in the frame where the others
    // share.
    c.batching->setEnabled(false);
    repaint();
    EXPECT_EQ(a.sprite->sharedMaterial(), d.sprite->sharedMaterial());
    EXPECT_NE(a.sprite->sharedMaterial(), c.sprite->sharedMaterial()) << "disabled at sharing time: keeps its own";

    c.batching->setEnabled(true);
    // The object goes at once instead of at a later step, so the next sharing already runs without
    // it. The pointers in `d` dangle from here on.
    b.w->DestroyImmediate(d.colour->gameObject());
    repaint();
    EXPECT_EQ(a.sprite->sharedMaterial(), c.sprite->sharedMaterial()) << "enabled again: shares at the next sharing";
    EXPECT_EQ(keys(), (std::vector<std::string>{"Railx2"})) << "a destroyed member leaves its group";
}

TEST_F(BatchingTest, TintedSpritesOverTheSharedMaterialLeaveItAsAuthored) {
    // Pieces that only tint their sprites draw with the library's material, not a copy.
    Piece a = make<game::SetPassCallsController>("a", "Joints", 2, true, nullptr, true);
    Piece c = make<game::SetPassCallsController>("c", "Joints", 2, true, nullptr, true);
    const engine::MaterialPtr authored = a.sprite->sharedMaterial();
    // A copy of the text is needed: `authored` points at the very material that sharing might
    // rename, so comparing its name with itself later would prove nothing.
    const std::string name = authored->name;
    repaint();
    EXPECT_EQ(a.sprite->sharedMaterial(), authored);
    EXPECT_EQ(c.sprite->sharedMaterial(), authored);
    EXPECT_EQ(authored->name, name) << "an authored material keeps its name";
}

TEST_F(BatchingTest, VisualPartsShareWithThePartOfTheSameName) {
    Piece a = make<game::ColoredSetPassCallsController>("a", "Prism", 5, true, "Glow");
    Piece c = make<game::ColoredSetPassCallsController>("c", "Prism", 5, true, "Glow");
    // `make` gives a default colour to the body only. Setting the current colour passes 5 on to
    // the associated part as well, so both parts are painted alike.
    a.colour->currentColor(5);
    c.colour->currentColor(5);
    repaint();
    // The part is the only child `make` adds, so the first child is the right one.
    auto partOf = [](const Piece& p) {
        return p.colour->gameObject().children().front()->GetComponent<engine::SpriteRenderer>();
    };
    ASSERT_EQ(partOf(a)->sharedMaterial(), partOf(c)->sharedMaterial());
    EXPECT_EQ(partOf(a)->sharedMaterial()->name, "OptimizedMaterial_local");
    // Body and part have the same colour and palette, yet each is shared only with its counterpart
    // on the other piece.
    EXPECT_NE(partOf(a)->sharedMaterial(), a.sprite->sharedMaterial());
}

// Reverses the usual order: the controller is attached while no optimizer exists. That needs a
// second Board, because the fixture's world already has an optimizer. The object has no sprite,
// since only joining is checked.
TEST_F(BatchingTest, ControllersMadeBeforeTheOptimizerJoinItWhenItComes) {
    Board other{false};
    auto& registry = other.w.makeWith<game::ColoredObjectsContainer>("colours");
    (void)registry;
    auto& object = other.w->createDetached("early");
    auto& colour = object.AddComponent<ColoredObject>();
    colour.SetPassCallsOptimization = true;
    auto& controller = object.AddComponent<game::SetPassCallsController>();
    controller.colorController = &colour;
    controller.GroupIndex = "Early";
    other.w->attach(object);
    auto& late = other.w.makeWith<SetPassCallsOptimizer>("batching");
    // Has to be an ASSERT, as the next line reads the first group and would run off an empty list.
    ASSERT_EQ(late.Groups.size(), 1u);
    EXPECT_EQ(late.Groups[0].GroupIndex, "Early");
}

}  // namespace
