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

namespace {

namespace fs = std::filesystem;

TEST(QualityCli, EachTierOptionDrawsItsOwnPicture) {
    const fs::path dir = fs::temp_directory_path() / ("halflight-quality-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string pictures[3];
    for (int tier = 0; tier < 3; ++tier) {
        const fs::path out = dir / ("tier" + std::to_string(tier) + ".png");
        // Drawing talks to the GL driver, whose allocations past exit the leak checker cannot
        // attribute (as for the GL tests).
        const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ") + CLI_PATH +
                                    " screenshot level12 --size 180x320 --frames 20 --quality " + std::to_string(tier) +
                                    " --out " + out.string() + " > /dev/null 2> " + (dir / "err").string();
        const int status = std::system(command.c_str());
        std::stringstream err, png;
        err << std::ifstream(dir / "err").rdbuf();
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && err.str().find("GL") != std::string::npos)
            GTEST_SKIP() << "no GL ES 3 context on this machine: " << err.str();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.str();
        png << std::ifstream(out, std::ios::binary).rdbuf();
        pictures[tier] = png.str();
        ASSERT_FALSE(pictures[tier].empty());
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[0], pictures[2]);
    EXPECT_NE(pictures[1], pictures[2]);
    fs::remove_all(dir);
}

}  // namespace
