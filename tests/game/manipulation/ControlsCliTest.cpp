/*
 * Runs the command-line program on its controls sample with a script of taps and drags, then
 * checks the component fields it dumped as JSON. The whole script is one run, so each dump shows
 * the result of the steps before it as well as its own. Adding, removing or moving a `dump` line
 * shifts the indexes used in the checks.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "tests/support/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class SampleControls : public ::testing::Test {
protected:
    // Runs the sample scene with `script`; returns the dumps.
    nlohmann::json run(const std::string& script) {
        // The script and the dump both live in the test's temporary folder. The checks that follow
        // are EXPECTs because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        const testsupport::CliResult run = testsupport::runCli(
            CLI_PATH, "run sample_controls --script " + tmp.write("script.txt", script).string() + " --dump " + (dir / "dump.json").string(),
            dir);
        EXPECT_EQ(run.code, 0) << run.err;
        // Leaving off the first letter matches both "Error" and "error"; the next line does the
        // same for warnings.
        EXPECT_EQ(run.err.find("rror"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("arning"), std::string::npos) << run.err;
        // If the program wrote no dump, the parser meets an empty stream and throws, which ends
        // the test here.
        return nlohmann::json::parse(std::ifstream(dir / "dump.json"));
    }
    // Finds the first component of `type` on the object at `path`. The result refers into `dump`,
    // which must stay alive while it is used.
    static const nlohmann::json& fields(const nlohmann::json& dump, const std::string& path, const std::string& type) {
        for (const auto& object : dump["objects"])
            if (object["path"] == path)
                for (const auto& c : object["components"])
                    if (c["type"] == type) return c["fields"];
        // Static because the function returns a reference; a local value would be gone by the time
        // the caller read it.
        static const nlohmann::json none;
        ADD_FAILURE() << "no " << type << " on " << path;
        return none;
    }

    // Must stay above `dir`: members are initialised in declaration order, and `dir` takes its
    // value from this folder.
    testsupport::TempFolder tmp{testsupport::currentTestName()};
    const fs::path dir = tmp.path();
};

TEST_F(SampleControls, TapsAndDragsReachEveryControllerAndEveryChangeRecastsTheBeams) {
    const nlohmann::json dumps = run(R"(frames 10
dump start
tap 0 -2.5
tap-object gate
frames 12
dump gate
tap-object caster-top
frames 12
dump colour
tap-object slider-a
seconds 0.5
tap-object slider-a
seconds 0.5
tap-object turner
tap-object spinner
seconds 0.5
dump taps
drag 0 -5 1 -5 10
frames 20
dump dragged
drag 1 -5 -2 -5 10
frames 20
dump relocated
)");
    // An ASSERT, since the indexing below would run past the end of a shorter array.
    ASSERT_EQ(dumps.size(), 6u);
    const auto& start = dumps[0];
    EXPECT_EQ(fields(start, "gate", "SolidObstacle")["incomingLasers_value"].size(), 1u);
    EXPECT_EQ(fields(start, "lamp-top", "Lamp")["incomingLasers_value"].size(), 0u);

    // Switched off, the gate lets the red beam through to the lamp.
    const auto& gate = dumps[1];
    EXPECT_EQ(fields(gate, "gate", "ActiveStateController")["currentState"], false);
    EXPECT_EQ(fields(gate, "gate", "SolidObstacle")["isActive"], false);
    EXPECT_EQ(fields(gate, "lamp-top", "Lamp")["incomingLasers_value"].size(), 1u);
    EXPECT_EQ(fields(gate, "lamp-top", "ColoredObject")["currentColorValue"], 0);

    // The caster's picker makes its beam green, and the lamp shows it.
    const auto& colour = dumps[2];
    // The index and the colour are different numbers: entry 1 of this picker holds colour 2.
    EXPECT_EQ(fields(colour, "caster-top", "ColorController")["currentColorIndex"], 1);
    EXPECT_EQ(fields(colour, "caster-top", "ColoredObject")["defaultColor"], 2);
    EXPECT_EQ(fields(colour, "lamp-top", "ColoredObject")["currentColorValue"], 2);

    // The first press moves the chain; the second is refused because a wall stands on the lower
    // rail's next cell.
    const auto& taps = dumps[3];
    // The script taps slider-a twice and never names slider-b, so equal positions show that the
    // two move together. Position 1 on both also shows that the refused press left neither of them
    // half moved.
    EXPECT_EQ(fields(taps, "slider-a", "PositionController")["currentPosition"], 1);
    EXPECT_EQ(fields(taps, "slider-b", "PositionController")["currentPosition"], 1);
    EXPECT_EQ(fields(taps, "slider-a", "SolidObstacle")["Position"], nlohmann::json::array({-1.0, 2.0}));
    EXPECT_EQ(fields(taps, "slider-b", "SolidObstacle")["Position"], nlohmann::json::array({-1.0, 1.0}));
    EXPECT_EQ(fields(taps, "slider-a", "SolidObstacle")["incomingLasers_value"].size(), 1u);
    EXPECT_EQ(fields(taps, "turner", "RotationController")["currentRotation"], 1);
    EXPECT_EQ(fields(taps, "turner", "Mirror")["Rotation"], nlohmann::json::array({0.0, 1.0}));
    // No script line names RotationFollower; its turn has to come from another control.
    EXPECT_EQ(fields(taps, "RotationFollower", "RotationController")["currentRotation"], 1);
    EXPECT_EQ(fields(taps, "spinner", "Mirror")["Rotation"], nlohmann::json::array({1.0, 1.0}));

    EXPECT_EQ(fields(dumps[4], "crate", "SolidObstacle")["Position"], nlohmann::json::array({1.0, -5.0}));
    // Dropped onto the stone: sent to the stone's first free neighbour, and the board follows the
    // picture there.
    EXPECT_EQ(fields(dumps[5], "crate", "SolidObstacle")["Position"], nlohmann::json::array({-2.0, -4.0}));
    // The controller's own record must hold the cell the crate was sent to, not (-2, -5), where
    // the finger let go.
    EXPECT_EQ(fields(dumps[5], "crate", "FreeMoveController")["previousPosition"], nlohmann::json::array({-2.0, -4.0}));
}

}  // namespace
