/*
 * Sends progression and design events to LocalAnalyticsService and reads back what it kept, as
 * lines in a file or in memory. A shared helper sends the same three events in the same order, so
 * the tests can rely on counts and positions. The files live in temporary folders and are read
 * while the service still exists, so an event has to reach the file without waiting for the
 * destructor.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/LocalAnalyticsService.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

using engine::LocalAnalyticsService;
using engine::ProgressionStatus;
using nlohmann::json;

namespace {

// A line that is not complete JSON makes the parser throw, so an event torn over two lines fails
// the test.
std::vector<json> readLines(const std::filesystem::path& file) {
    std::vector<json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

// Gives three lines: initialize() adds none. The second event alone has a score, and the name of
// the third holds quotes and a newline that must be escaped.
void sendSample(LocalAnalyticsService& analytics) {
    analytics.initialize();
    analytics.progressionEvent(ProgressionStatus::Start, "Level 3", std::nullopt);
    analytics.progressionEvent(ProgressionStatus::Complete, "Level 3", 41);
    analytics.designEvent("Achievment \"quoted\"\n", 2.5f);
}

TEST(LocalAnalyticsServiceTest, EachEventIsOneJsonLineAppendedToTheFile) {
    testsupport::TestWorld w;
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    const auto file = tmp / "analytics.jsonl";
    {
        // The inner scope ends this service before the next one opens the same file, as two runs
        // of a game would.
        LocalAnalyticsService first(w.world(), file);
        first.progressionEvent(ProgressionStatus::Start, "Level 1", std::nullopt);
    }
    LocalAnalyticsService analytics(w.world(), file);
    w.step(30);
    sendSample(analytics);

    const std::vector<json> lines = readLines(file);
    ASSERT_EQ(lines.size(), 4u) << "a second run appends after the first";
    EXPECT_EQ(lines[0]["progression"], "Level 1");
    // The whole object is compared, so an event without a score must not have the key at all. The
    // time is taken from the line itself and checked on its own below.
    EXPECT_EQ(lines[1], (json{{"event", "progression"}, {"status", "start"}, {"progression", "Level 3"}, {"t", lines[1]["t"]}}));
    EXPECT_EQ(lines[2]["status"], "complete");
    EXPECT_EQ(lines[2]["score"], 41);
    EXPECT_EQ(lines[3]["event"], "design");
    EXPECT_EQ(lines[3]["name"], "Achievment \"quoted\"\n") << "text that needs escaping stays on one line";
    EXPECT_FLOAT_EQ(lines[3]["value"].get<float>(), 2.5f);
    // Thirty steps at 60 a second.
    EXPECT_NEAR(lines[3]["t"].get<double>(), 0.5, 1e-3);
}

TEST(LocalAnalyticsServiceTest, MemoryModeAndAnUnwritableFileKeepEventsWithoutTroublingTheGame) {
    testsupport::TestWorld w;
    LocalAnalyticsService memory(w.world());
    sendSample(memory);
    ASSERT_EQ(memory.lines().size(), 3u);
    EXPECT_EQ(json::parse(memory.lines()[1])["score"], 41);

    std::vector<std::string> logged;
    // The sink refers to the local vector and has to be replaced again before the vector goes
    // away.
    auto previous = engine::Log::setSink([&](engine::LogLevel, std::string_view l) { logged.emplace_back(l); });
    // No folder can be made in the kernel's process file system.
    LocalAnalyticsService broken(w.world(), std::filesystem::path("/proc/self/no-such-dir/a.jsonl"));
    EXPECT_NO_THROW(sendSample(broken));
    engine::Log::setSink(previous);
    // The events stay readable in memory although none could be written.
    EXPECT_EQ(broken.lines().size(), 3u);
    ASSERT_EQ(logged.size(), 1u) << "one warning, not one per event";
    EXPECT_NE(logged[0].find("no-such-dir"), std::string::npos);
}

TEST(LocalAnalyticsServiceTest, TheFirstEventsReachAFileWhoseFolderIsNotMadeYet) {
    // The log sits beside the settings file, whose folder appears only with the first save.
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    const std::filesystem::path folder = tmp.path();
    testsupport::TestWorld w;
    LocalAnalyticsService service(w.world(), folder / "saves" / "analytics.jsonl");
    // Nobody has made "saves" yet, so the service must create it, and without losing the events
    // sent before it existed.
    sendSample(service);
    std::ifstream in(folder / "saves" / "analytics.jsonl");
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_EQ(lines, 3);
}

}  // namespace
