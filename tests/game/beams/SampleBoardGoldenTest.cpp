// The sample board (content/scenes/samples/sample_board.json) run by halflight-cli: its beams,
// markers and colours are what the rules give, worked out by hand below.
//
//   red caster (-3,-5) → mirror (2,-5) turns up → prism (2,-1) lit through its lower face splits
//   red into its two neighbours, magenta and yellow (which way round depends on the seed):
//     up-right: crossing (3,0) → lamp (4,1)
//     up-left:  crossing (1,0) → mirror (-2,3) turns down-left → lamp (-4,1)
//   green caster (-3,0) → crossing (1,0) → crossing (3,0) → receiver (4,0)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "game/beams/LasersMath.h"
#include "tests/support/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {

using nlohmann::json;

class SampleBoardGoldenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // CTest runs each test of this suite as its own process, side by side: one dump each.
        const testsupport::TempFolder tmp("sample-board");
        const testsupport::CliResult run =
            testsupport::runCli(HALFLIGHT_CLI, "run sample_board --seed 1 --frames 40 --dump " + (tmp / "dump.json").string(), tmp.path());
        ASSERT_EQ(run.code, 0) << run.err;
        dump = json::parse(testsupport::readFile(tmp / "dump.json")).at(0);
    }

    static const json* object(const std::string& path) {
        for (const json& o : dump.at("objects"))
            if (o.at("path") == path) return &o;
        return nullptr;
    }
    static const json* component(const json& o, const std::string& type) {
        for (const json& c : o.at("components"))
            if (c.at("type") == type) return &c.at("fields");
        return nullptr;
    }
    static int colourOf(const std::string& path) {
        const json* o = object(path);
        if (!o) return -1;
        for (const char* type : {"ColoredObject", "ColoredPrism", "ColoredLaserReceiver"})
            if (const json* f = component(*o, type)) return f->at("currentColorValue");
        return -1;
    }
    // Active pooled objects whose name starts with `prefix`, with their positions (markers) or
    // first and last points (segments).
    static std::vector<const json*> active(const std::string& prefix) {
        std::vector<const json*> out;
        for (const json& o : dump.at("objects")) {
            const std::string name = o.at("name");
            if (name.rfind(prefix, 0) == 0 && o.at("activeInHierarchy") && name.size() > prefix.size() &&
                std::isdigit(static_cast<unsigned char>(name[prefix.size()])))
                out.push_back(&o);
        }
        return out;
    }

    static json dump;
};

json SampleBoardGoldenTest::dump;

TEST_F(SampleBoardGoldenTest, TenSegmentsTwoCrossingsAndSixBendMarkers) {
    EXPECT_EQ(active("Laser").size(), 10u);
    std::set<std::pair<float, float>> crossings;
    for (const json* o : active("TangibleLaserKnee")) crossings.insert({o->at("position")[0].get<float>(), o->at("position")[1].get<float>()});
    EXPECT_EQ(crossings, (std::set<std::pair<float, float>>{{1.0f, 0.0f}, {3.0f, 0.0f}}));
    EXPECT_EQ(active("LaserKnee").size(), 6u) << "mirrors, prism, two lamps and the receiver";
    for (const json* o : active("Laser")) {
        const json* line = component(*o, "LineRenderer");
        ASSERT_NE(line, nullptr);
        EXPECT_FLOAT_EQ(line->at("widthMultiplier").get<float>(), 1.0f) << "faded in";
    }
}

TEST_F(SampleBoardGoldenTest, ColoursFollowTheMixingRules) {
    EXPECT_EQ(colourOf("mirror-up"), 0);
    EXPECT_EQ(colourOf("prism"), 0);
    std::map<std::pair<float, float>, int> prismBeams;  // first step of each beam leaving the prism
    for (const json* o : active("Laser")) {
        const json& points = component(*o, "LineRenderer")->at("positions");
        if (points.front()[0] == 2.0f && points.front()[1] == -1.0f)
            prismBeams[{points.back()[0], points.back()[1]}] = component(*o, "ColoredObject")->at("currentColorValue");
    }
    ASSERT_EQ(prismBeams.size(), 2u);
    const int upRight = prismBeams.at({3.0f, 0.0f});
    const int upLeft = prismBeams.at({1.0f, 0.0f});
    EXPECT_EQ(std::set<int>({upRight, upLeft}), (std::set<int>{1, 5})) << "red splits into yellow and magenta";

    // Crossing (1,0) mixes the up-left beam with green; crossing (3,0) mixes the up-right beam with
    // what leaves (1,0); everything after a crossing carries its mix.
    const int left = game::LasersMath::GetAverageColor(std::vector<int16_t>{int16_t(upLeft), 2});
    const int right = game::LasersMath::GetAverageColor(std::vector<int16_t>{int16_t(upRight), int16_t(left)});
    for (const json* o : active("TangibleLaserKnee"))
        EXPECT_EQ(component(*o, "ColoredObject")->at("currentColorValue"), o->at("position")[0] == 1.0f ? left : right);
    EXPECT_EQ(colourOf("mirror-down"), left);
    EXPECT_EQ(colourOf("lamp-left"), left);
    EXPECT_EQ(colourOf("lamp-right"), right);
    EXPECT_EQ(colourOf("receiver"), right);
    // With seed 1 the split sends magenta up-right: (1,0) is yellow+green = green, (3,0) is
    // magenta+green = blue, which the authored lamps and receiver ask for.
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 4);
    EXPECT_TRUE(component(*object("receiver"), "ColoredLaserReceiver")->at("currentState").get<bool>());
}

}  // namespace
