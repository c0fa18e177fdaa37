/*
 * Tests a machine that blows steam: where the steam stands, where beams stop at the machine, how a
 * beam through the steam is split and recoloured, and when the puffs restart. Placement and
 * stopping are checked by calling the machine directly; the rest runs on SteamBoard, which wires
 * machine, steam and colour together and is stepped until the beams are drawn. There, colour
 * passes from the red beam to the machine, on to the steam, and into the beam leaving it.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "game/beams/SteamMachine.h"
#include "game/beams/SteamObstacle.h"
#include "game/colour/ColoredSteam.h"
#include "tests/game/beams/BoardFixture.h"

namespace {

using boardtest::Board;
using engine::Vec2;
using game::SteamMachine;
using game::SteamObstacle;

TEST(SteamMachineTest, SteamSitsOneCellAheadOrHalfACellOnADiagonal) {
    struct Case {
        Vec2 at, facing, steam;
    };
    // The facing is added whole on an axis and halved on a diagonal: (2, -1) facing (-1, 1) gives
    // (1.5, -0.5).
    const Case cases[] = {{{0, 0}, {1, 0}, {1, 0}}, {{0, 0}, {1, 1}, {0.5f, 0.5f}},
                          {{2, -1}, {0, -1}, {2, -2}}, {{2, -1}, {-1, 1}, {1.5f, -0.5f}}};
    for (const Case& c : cases) EXPECT_EQ(SteamMachine::steamCell(c.at, c.facing), c.steam);

    Board b(false);
    auto& cloud = b.w.makeWith<SteamObstacle>("steam");
    auto& machine = b.place<SteamMachine>("machine", {0, 0}, {1, 1}, 6, [&](SteamMachine& m) { m.steam.reset(&cloud); });
    machine.Recalculate();
    EXPECT_EQ(cloud.Position, (Vec2{0.5f, 0.5f}));
    // The accepted way is the facing negated, since a beam that meets the front travels against
    // it.
    EXPECT_EQ(machine.ColorController->AcceptingVector, (std::vector<Vec2>{{-1, -1}})) << "colour only from the front";
}

TEST(SteamMachineTest, BeamsStopShortByTheSignOfTheirWayAlongTheFacing) {
    Board b(false);
    auto& machine = b.place<SteamMachine>("machine", {0, 0}, {1, 0}, 6, [](SteamMachine& m) {
        m.Radius = 0.1f;
        m.NormalRadius = 0.2f;
        m.DiagonalRadius = 0.3f;
    });
    // The sign of the dot product of beam and facing, here 1, 0 and -1, chooses the radius, and
    // the beam stops that far before the centre: (0, 0) - 0.3 * (-1, 0) = (0.3, 0).
    EXPECT_EQ(machine.GetHitPosition({1, 0}), (Vec2{-0.1f, 0})) << "from behind: Radius";
    EXPECT_EQ(machine.GetHitPosition({0, 1}), (Vec2{0, -0.2f})) << "across: NormalRadius";
    EXPECT_EQ(machine.GetHitPosition({-1, 0}), (Vec2{0.3f, 0})) << "at the front: DiagonalRadius";
}

// A machine at (0,0) facing right, its steam at (1,0); a red beam reaches its front from the
// right, a green beam crosses the steam upwards. The green caster is walked first, so the
// machine has not taken its colour yet when the steam's beam is first coloured.
struct SteamBoard {
    SteamBoard() {
        b.caster("green", {1, -3}, {0, 1}, 2);
        // Kept detached until steam, colour and machine are linked, and attached only then, so
        // that its components join the world with their references set.
        auto& object = b.w->createDetached("steam");
        object.transform().localPosition = {1, 0, 0};
        cloud = &object.AddComponent<SteamObstacle>();
        cloud->myTransform.reset(&object);
        auto& colour = object.AddComponent<game::ColoredSteam>();
        cloud->ColorController.reset(&colour);
        machine = &b.place<SteamMachine>("machine", {0, 0}, {1, 0}, 6, [&](SteamMachine& m) { m.steam.reset(cloud); });
        colour.parent = machine->ColorController;
        emitter = &b.w.makeWith<engine::ParticleSystem>("puffs");
        machine->ParticleSystems.emplace_back(emitter);
        b.w->attach(object);
        b.caster("red", {3, 0}, {-1, 0}, 0);
        top = &b.wall("top", {1, 3});
    }
    Board b;
    SteamObstacle* cloud = nullptr;
    SteamMachine* machine = nullptr;
    engine::ParticleSystem* emitter = nullptr;
    game::SolidObstacle* top = nullptr;
};

TEST(SteamMachineTest, ABeamThroughSteamIsSplitAtItsCellAndTakesTheMachinesColour) {
    SteamBoard s;
    s.b.stepToFirstPicture();
    EXPECT_EQ(Board::colourOf(*s.machine), 0);
    game::Laser* below = s.b.segmentFrom({1, -2.75f});
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(Board::end(*below), (Vec2{1, 0})) << "split at the steam's cell";
    EXPECT_EQ(below->destination.get(), s.cloud);
    game::Laser* above = s.b.segmentFrom({1, 0});
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(above->Direction.normalized(), (Vec2{0, 1})) << "the beam goes on the same way";
    EXPECT_EQ(above->destination.get(), s.top);
    // The part below keeps the caster's 2, while the part above has the machine's 0 rather than a
    // mix of both.
    EXPECT_EQ(Board::colourOf(*below), 2);
    EXPECT_EQ(Board::colourOf(*above), 0) << "recoloured by the steam, whichever caster came first";
    EXPECT_EQ(Board::colourOf(*s.top), 0);
}

TEST(SteamMachineTest, TheSteamFollowsTheMachineAndItsPuffsRestartAtEveryRecalculation) {
    SteamBoard s;
    s.b.stepToFirstPicture();
    // Facing down from (0, 1) puts the steam at (0, 0), and the move lifts the machine off the red
    // beam's row, y = 0.
    s.machine->Position = {0, 1};
    s.machine->Rotation = {0, -1};
    s.b.scheduler->RecalculateAll();
    s.b.w.step();
    EXPECT_FALSE(s.emitter->isPlaying()) << "stopped in the recalculation's frame";
    EXPECT_EQ(s.cloud->Position, (Vec2{0, 0}));
    s.b.w.step();
    EXPECT_TRUE(s.emitter->isPlaying()) << "and blowing again a frame later";
    s.b.stepAfterRequest();
    EXPECT_EQ(Board::colourOf(*s.machine), 6) << "the red beam no longer reaches its front";
}

}  // namespace
