// The level analysis on boards whose figures are known by hand (fixtures/boards.py writes them),
// and on the catalogue levels the design notes single out.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/script/LevelStart.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "game/board/LevelAnalysis.h"
#include "tests/game/board/FixtureContent.h"

namespace {

// The fixture boards whose figures are known by hand.
class FixtureContent : public boardtest::FixtureContent {
public:
    FixtureContent() : boardtest::FixtureContent("halflight-analysis", {"order_free", "order_matters", "decoys"}) {}
};

game::LevelAnalysisReport analyse(const std::string& scene, const std::string& contentDir, const game::AnalysisLimits& limits = {}) {
    engine::Log::setQuiet(true);
    cli::LevelStartOptions options;
    options.scene = scene;
    options.contentDir = contentDir;
    std::string error;
    std::unique_ptr<engine::World> world = cli::startLevel(options, error);
    if (!world) {
        game::LevelAnalysisReport failed;
        failed.error = error;
        return failed;
    }
    return game::LevelAnalysis::analyse(*world, limits);
}

bool hasMechanic(const game::LevelAnalysisReport& r, const std::string& name) {
    return std::find(r.mechanics.begin(), r.mechanics.end(), name) != r.mechanics.end();
}

class LevelAnalysisOnFixtures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { content = new FixtureContent(); }
    static void TearDownTestSuite() {
        delete content;
        content = nullptr;
    }
    static FixtureContent* content;
};
FixtureContent* LevelAnalysisOnFixtures::content = nullptr;

TEST_F(LevelAnalysisOnFixtures, FiguresOfBoardsKnownByHand) {
    struct Case {
        const char* scene;
        int par;
        uint64_t shortestWins;
        size_t winningBoards;
        bool orderMatters;
        double trapShare;
    } cases[] = {
        // One turn on the left, three on the right (a four-way dial runs 0, 1, 2, 3): the four
        // orderings of {left, right, right, right} all win.
        {"order_free", 4, 4, 1, false, 1.0},
        // The railed mirror must step off the cell before the free one is dropped there; the
        // drop first lands the free mirror back where it was.
        {"order_matters", 2, 1, 1, true, 0.5},
        // Of the three opening taps only the mirror's begins the win.
        {"decoys", 1, 1, 1, false, 1.0 / 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const game::LevelAnalysisReport r = analyse(c.scene, content->path());
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(r.par, c.par);
        EXPECT_EQ(r.shortestWins, c.shortestWins);
        EXPECT_EQ(r.winningBoards, c.winningBoards);
        EXPECT_EQ(r.orderMatters, c.orderMatters);
        EXPECT_DOUBLE_EQ(r.trapShare, c.trapShare);
        EXPECT_GE(r.randomMedian, c.par);
        EXPECT_EQ(r.walksCapped + r.walksStranded, 0u);
    }
}

TEST_F(LevelAnalysisOnFixtures, DeadPiecesAreFoundAndOnlyThoseThatChangeALitBeamTempt) {
    const game::LevelAnalysisReport r = analyse("decoys", content->path());
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.deadPieces.size(), 2u);
    // Sorted by name: the far mirror meets no beam; the wall, switched on, puts the lamp out.
    EXPECT_EQ(r.deadPieces[0].name, "far");
    EXPECT_FALSE(r.deadPieces[0].tempts);
    EXPECT_EQ(r.deadPieces[1].name, "shutter");
    EXPECT_TRUE(r.deadPieces[1].tempts);
    EXPECT_TRUE(hasMechanic(r, "switch"));
    EXPECT_TRUE(hasMechanic(r, "turning"));
    EXPECT_FALSE(hasMechanic(r, "rail"));
    EXPECT_FALSE(r.routeColours);

    const game::LevelAnalysisReport moved = analyse("order_matters", content->path());
    ASSERT_TRUE(moved.ok) << moved.error;
    EXPECT_TRUE(moved.deadPieces.empty());
    EXPECT_TRUE(hasMechanic(moved, "freeMove"));
    EXPECT_TRUE(hasMechanic(moved, "rail"));
}

TEST_F(LevelAnalysisOnFixtures, RandomPlayIsTheSameForASeedAndABoundIsSaid) {
    game::AnalysisLimits limits;
    limits.seed = 7;
    const game::LevelAnalysisReport a = analyse("order_free", content->path(), limits);
    const game::LevelAnalysisReport b = analyse("order_free", content->path(), limits);
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.randomMedian, b.randomMedian);
    EXPECT_EQ(a.randomMean, b.randomMean);

    // A cap shorter than any win: every walk is cut off and counts at the cap.
    limits.walkCap = 2;
    const game::LevelAnalysisReport capped = analyse("order_free", content->path(), limits);
    EXPECT_EQ(capped.walksCapped, static_cast<size_t>(capped.walks));
    EXPECT_EQ(capped.randomMedian, 2.0);

    // A bound below the graph: the figures are of the part explored, and say so.
    limits = {};
    limits.maxStates = 5;
    const game::LevelAnalysisReport bounded = analyse("order_free", content->path(), limits);
    ASSERT_TRUE(bounded.ok);
    EXPECT_FALSE(bounded.complete);
    EXPECT_EQ(bounded.states, 5u);
}

// Mixing is where an element takes in two colours at once: level 5's red and green beams meet at
// its mirror, which sends the yellow on to the lamp; level 6's prism splits a single beam.
TEST(LevelAnalysisOnCatalogue, BeamsOfTwoColoursMeetingAtAMirrorMix) {
    const game::LevelAnalysisReport meeting = analyse("level05", HALFLIGHT_CONTENT_DIR);
    ASSERT_TRUE(meeting.ok) << meeting.error;
    EXPECT_TRUE(hasMechanic(meeting, "colourMixing"));
    const game::LevelAnalysisReport split = analyse("level06", HALFLIGHT_CONTENT_DIR);
    ASSERT_TRUE(split.ok) << split.error;
    EXPECT_TRUE(hasMechanic(split, "prism"));
    EXPECT_FALSE(hasMechanic(split, "colourMixing"));
}

TEST(LevelAnalysisErrors, AMissingSceneIsAnErrorNotAReport) {
    const game::LevelAnalysisReport r = analyse("no_such_scene", HALFLIGHT_CONTENT_DIR);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

// Levels 12 and 16 have traps (fewer than half of the opening moves begin a shortest win);
// level 12 is also order-free: its 360 shortest wins are the 6!/2! orderings of its taps.
TEST(LevelAnalysisOnCatalogue, TheLevelsTheDesignNotesSingleOut) {
    const game::LevelAnalysisReport twelve = analyse("level12", HALFLIGHT_CONTENT_DIR);
    ASSERT_TRUE(twelve.ok) << twelve.error;
    EXPECT_EQ(twelve.par, 6);
    EXPECT_LT(twelve.trapShare, 0.5);
    EXPECT_TRUE(twelve.complete);
    EXPECT_EQ(twelve.shortestWins, 360u);
    EXPECT_EQ(twelve.orderings, 360u);
    EXPECT_EQ(twelve.winningBoards, 1u);
    EXPECT_FALSE(twelve.orderMatters);
    const game::LevelAnalysisReport sixteen = analyse("level16", HALFLIGHT_CONTENT_DIR);
    ASSERT_TRUE(sixteen.ok) << sixteen.error;
    EXPECT_EQ(sixteen.par, 4);
    EXPECT_LT(sixteen.trapShare, 0.5);
}

}  // namespace
