/*
 * Wires small boards wrongly on purpose and compares the lines that BoardElementRules::check puts
 * in a ContentReport. The rules judge the wiring alone, so no step is taken before a check. After
 * a change to the same world, a new report is used so that earlier lines do not mix with the later
 * ones.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "engine/content/ContentReport.h"
#include "game/beams/BlackHole.h"
#include "game/beams/BlackHolePoint.h"
#include "game/beams/PlatformPoint.h"
#include "game/beams/RotationProjection.h"
#include "game/beams/SteamMachine.h"
#include "game/beams/SteamObstacle.h"
#include "game/manipulation/BoardElementRules.h"
#include "game/manipulation/PositionController.h"
#include "game/manipulation/RotationController.h"
#include "tests/game/manipulation/ManipFixture.h"

namespace maniptest {
namespace {

using ::testing::UnorderedElementsAre;

TEST(BoardElementRulesTest, NamesEveryCompositeElementThatCannotWork) {
    Level level;
    auto& hole = level.w.makeWith<game::BlackHole>("hole");
    auto& good = level.w.makeWith<game::BlackHolePoint>("good", &hole.gameObject());
    good.center = &hole;
    // Being a child of hole gives the point its path in the report, hole/orphan, but does not
    // stand in for the center link, which is left unset.
    level.w.makeWith<game::BlackHolePoint>("orphan", &hole.gameObject());
    auto& flat = level.w.makeWith<game::BlackHolePoint>("flat", &hole.gameObject());
    flat.center = &hole;
    flat.step = 0.0f;
    level.w.makeWith<game::PlatformPoint>("loose");
    level.w.makeWith<game::SteamMachine>("dry");
    auto& machine = level.w.makeWith<game::SteamMachine>("machine");
    // The machine has its steam and stays silent; the complaint falls on grey, which has no
    // ColorController.
    machine.steam = &level.w.makeWith<game::SteamObstacle>("grey");
    auto& rail = level.w.makeWith<game::PositionController>("rail");
    rail.controlledObject = &hole;
    // The list holds the two points whose center is the hole. The orphan has no center, so its
    // absence here is not reported.
    rail.ObjectsToUpdate = {&good, &flat};

    engine::ContentReport report;
    game::BoardElementRules::check(level.w.world(), report);
    // The match is exact, so it also proves that good, machine and rail draw no line.
    EXPECT_THAT(report.lines(),
                UnorderedElementsAre(
                    ": hole/orphan: components.BlackHolePoint.center: a black-hole point needs its center (the BlackHole it bends beams round)",
                    ": hole/flat: components.BlackHolePoint.step: must be positive, found 0",
                    ": loose: components.PlatformPoint.center: a platform cell needs its center (the element its platform moves by)",
                    ": dry: components.SteamMachine.steam: a steam machine needs its steam element",
                    ": grey: components.SteamObstacle.ColorController: steam needs a colourable (a ColoredSteam) to hand on its machine's colour"));

    // Dropping flat adds a line for the rail. The five earlier defects are still on the board,
    // hence Contains below.
    rail.ObjectsToUpdate = {&good};
    engine::ContentReport moved;
    game::BoardElementRules::check(level.w.world(), moved);
    EXPECT_THAT(moved.lines(), ::testing::Contains(": rail: components.PositionController.ObjectsToUpdate: moves the centre of the "
                                                   "black-hole point \"hole/flat\" but does not list it: it would stay behind"));
}

// Followers and rail dependants that lead back to where they started are a ring: named once,
// from its first member, with every member on the way.
TEST(BoardElementRulesTest, NamesRingsOfFollowersAndOfRailsThatPlaceEachOther) {
    Level level;
    auto& a = level.element("a", {0, 0});
    auto& b = level.element("b", {1, 0});
    auto& turnA = level.w.makeWith<game::RotationController>("turnA");
    auto& turnB = level.w.makeWith<game::RotationController>("turnB");
    auto& turnC = level.w.makeWith<game::RotationController>("turnC");
    // turnB is reached from turnA both directly and through turnC, so two rings pass through
    // turnA. One line is expected, for the path that takes the list in order, turnC first.
    turnA.additionalAffectedObjects = {&turnC, &turnB};
    turnB.additionalAffectedObjects = {&turnA};
    turnC.additionalAffectedObjects = {&turnB};
    auto& followsB = level.w.makeWith<game::RotationProjection>("followsB");
    followsB.tracking = &b;
    auto& followsA = level.w.makeWith<game::RotationProjection>("followsA");
    followsA.tracking = &a;
    // Each rail sits on one follower's object and moves what the other follower tracks. The rail
    // on followsB moves a and so places followsA; the rail there moves b and so places followsB,
    // which closes the ring.
    auto& railA = followsB.gameObject().AddComponent<game::PositionController>();
    railA.controlledObject = &a;
    railA.ObjectsToUpdate = {&followsA};
    auto& railB = followsA.gameObject().AddComponent<game::PositionController>();
    railB.controlledObject = &b;
    railB.ObjectsToUpdate = {&followsB};

    engine::ContentReport report;
    game::BoardElementRules::check(level.w.world(), report);
    EXPECT_THAT(report.lines(),
                UnorderedElementsAre(": followsB: components.PositionController.ObjectsToUpdate: rails whose dependants follow "
                                     "one another round a ring: followsB -> followsA -> followsB",
                                     ": turnA: components.RotationController.additionalAffectedObjects: rotation controllers "
                                     "that follow one another round a ring: turnA -> turnC -> turnB -> turnA"));

    // One link is cut in each ring. turnA still reaches turnB by two ways, but nothing leads back,
    // so that is no ring. The rail that moves b no longer lists followsB, and this is not reported
    // either.
    turnB.additionalAffectedObjects.clear();
    railB.ObjectsToUpdate.clear();
    engine::ContentReport none;
    game::BoardElementRules::check(level.w.world(), none);
    EXPECT_TRUE(none.empty()) << none.text();
}

}  // namespace
}  // namespace maniptest
