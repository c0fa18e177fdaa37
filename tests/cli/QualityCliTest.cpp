// `screenshot --quality` decides the tier of that run: the three tiers draw three different
// pictures of the same level (bloom, shadows and fog come and go with the tier).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(QualityCli, EachTierOptionDrawsItsOwnPicture) {
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    const fs::path& dir = tmp.path();
    std::string pictures[3];
    for (int tier = 0; tier < 3; ++tier) {
        const fs::path out = dir / ("tier" + std::to_string(tier) + ".png");
        // Drawing talks to the GL driver, whose allocations past exit the leak checker cannot
        // attribute (as for the GL tests).
        const testsupport::CliResult run =
            testsupport::runCli(std::string("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ") + CLI_PATH,
                                "screenshot level12 --size 180x320 --frames 20 --quality " + std::to_string(tier) + " --out " + out.string(), dir);
        if (run.code > 0 && run.err.find("GL") != std::string::npos) GTEST_SKIP() << "no GL ES 3 context on this machine: " << run.err;
        ASSERT_EQ(run.code, 0) << run.err;
        pictures[tier] = testsupport::readFile(out);
        ASSERT_FALSE(pictures[tier].empty());
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[0], pictures[2]);
    EXPECT_NE(pictures[1], pictures[2]);
}

}  // namespace
