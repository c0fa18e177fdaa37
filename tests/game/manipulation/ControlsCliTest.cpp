/*
 * Plays scripted taps and drags on the sample scene through the command-line program and checks
 * the JSON it writes. `run` saves the script, starts the program, requires a quiet and successful
 * run and parses the dumps; `fields` then picks one component's values out of one dump. The six
 * dumps come from a single run, so each builds on the state left by the steps before it, and a
 * changed script line can alter what later checks see.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SampleControls : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two test processes running at once out of each other's files.
        // TearDown removes the directory even after a failed assertion.
        dir = fs::temp_directory_path() / ("halflight-controls-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the sample scene with `script`; returns the dumps.
    nlohmann::json run(const std::string& script) {
        // The stream is a temporary, so its text is flushed and the file closed at the end of this
        // statement, before the program opens the script.
        std::ofstream(dir / "script.txt") << script;
        const std::string command = std::string(CLI_PATH) + " run sample_controls --script " + (dir / "script.txt").string() +
                                    " --dump " + (dir / "dump.json").string() + " 2> " + (dir / "err").string();
        const int status = std::system(command.c_str());
        std::stringstream err;
        err << std::ifstream(dir / "err").rdbuf();
        EXPECT_EQ(status, 0) << err.str();
        // Leaving out the first letter lets one search catch both `Error` and `error`, and the
        // next one both `Warning` and `warning`. A run that exits with 0 can still fail here.
        EXPECT_EQ(err.str().find("rror"), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find("arning"), std::string::npos) << err.str();
        return nlohmann::json::parse(std::ifstream(dir / "dump.json"));
    }
    // Returns the first match as a reference into `dump`, which must outlive it. A missing
    // component marks the test as failed without stopping it, and the static null value gives the
    // returned reference something lasting to refer to.
    static const nlohmann::json& fields(const nlohmann::json& dump, const std::string& path, const std::string& type) {
        for (const auto& object : dump["objects"])
            if (object["path"] == path)
                for (const auto& c : object["components"])
                    if (c["type"] == type) return c["fields"];
        static const nlohmann::json none;
        ADD_FAILURE() << "no " << type << " on " << path;
        return none;
    }

    fs::path dir;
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
    // Fatal, because the checks below index up to 5.
    ASSERT_EQ(dumps.size(), 6u);
    const auto& start = dumps[0];
    // Before the first tap the gate takes one beam and the lamp none, the state that the next dump
    // must differ from.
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
    EXPECT_EQ(fields(colour, "caster-top", "ColorController")["currentColorIndex"], 1);
    EXPECT_EQ(fields(colour, "caster-top", "ColoredObject")["defaultColor"], 2);
    EXPECT_EQ(fields(colour, "lamp-top", "ColoredObject")["currentColorValue"], 2);

    // The first press moves the chain; the second is refused because a wall stands on the lower
    // rail's next cell.
    const auto& taps = dumps[3];
    EXPECT_EQ(fields(taps, "slider-a", "PositionController")["currentPosition"], 1);
    EXPECT_EQ(fields(taps, "slider-b", "PositionController")["currentPosition"], 1);
    EXPECT_EQ(fields(taps, "slider-a", "SolidObstacle")["Position"], nlohmann::json::array({-1.0, 2.0}));
    EXPECT_EQ(fields(taps, "slider-b", "SolidObstacle")["Position"], nlohmann::json::array({-1.0, 1.0}));
    EXPECT_EQ(fields(taps, "slider-a", "SolidObstacle")["incomingLasers_value"].size(), 1u);
    EXPECT_EQ(fields(taps, "turner", "RotationController")["currentRotation"], 1);
    EXPECT_EQ(fields(taps, "turner", "Mirror")["Rotation"], nlohmann::json::array({0.0, 1.0}));
    EXPECT_EQ(fields(taps, "RotationFollower", "RotationController")["currentRotation"], 1);
    EXPECT_EQ(fields(taps, "spinner", "Mirror")["Rotation"], nlohmann::json::array({1.0, 1.0}));

    // The first drag commits where it ends. The second aims at (-2,-5), and the crate comes to
    // rest one cell above, at (-2,-4).
    EXPECT_EQ(fields(dumps[4], "crate", "SolidObstacle")["Position"], nlohmann::json::array({1.0, -5.0}));
    // Dropped onto the stone: sent to the stone's first free neighbour, and the board follows the
    // picture there.
    EXPECT_EQ(fields(dumps[5], "crate", "SolidObstacle")["Position"], nlohmann::json::array({-2.0, -4.0}));
    EXPECT_EQ(fields(dumps[5], "crate", "FreeMoveController")["previousPosition"], nlohmann::json::array({-2.0, -4.0}));
}

}  // namespace
