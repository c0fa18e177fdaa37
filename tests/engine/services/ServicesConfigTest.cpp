/*
 * Checks how ServicesConfig reads the ads settings: from the shipped file, from files with faults,
 * and from a path given in the environment. read() returns an empty result and fills an error text
 * on failure, while the service in a world keeps the outcome behind loaded() and error(). The
 * environment is shared by the whole process, so the test that sets a variable also clears it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/ServicesConfig.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

using engine::ServicesConfig;

namespace {

TEST(ServicesConfigTest, TheShippedFileHasTheIdsAndTheNpaExtra) {
    std::string error;
    const auto ads = ServicesConfig::read(std::filesystem::path(HALFLIGHT_CONTENT_DIR) / "data" / "services.json", &error);
    // Stops here on failure, since the lines below dereference the result.
    ASSERT_TRUE(ads) << error;
    EXPECT_FALSE(ads->appId.empty());
    EXPECT_FALSE(ads->interstitialUnitId.empty());
    EXPECT_FALSE(ads->rewardedUnitId.empty());
    ASSERT_EQ(ads->request().extras.size(), 1u);
    EXPECT_EQ(ads->request().extras[0], std::make_pair(std::string("npa"), std::string("0")));
}

// The app id appears in some of the faulty texts so that the test can search the message for it: a
// message may name the path and the field, but must not repeat what the file holds.
TEST(ServicesConfigTest, BadFilesNameTheFileAndTheFieldButNeverAValue) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Only texts are accepted: "npa" as the number 0 is refused, although the shipped file has it
    // as the text "0".
    const Case cases[] = {
        {"{", "is not valid JSON"},
        {"[]", "needs an object \"ads\""},
        {R"({"ads":{"appId":"secret-app","interstitialUnitId":"i"}})", "ads.rewardedUnitId is missing"},
        {R"({"ads":{"appId":"secret-app","interstitialUnitId":"i","rewardedUnitId":7}})", "ads.rewardedUnitId must be a string"},
        {R"({"ads":{"appId":"secret-app","interstitialUnitId":"i","rewardedUnitId":"r","requestExtras":{"npa":0}}})",
         "ads.requestExtras.npa must be a string"},
    };
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same file is written again for each case, so the path in the message stays the same
        // and only the fault changes.
        const auto path = tmp.write("services-bad.json", c.text);
        std::string error;
        EXPECT_FALSE(ServicesConfig::read(path, &error));
        EXPECT_NE(error.find(path.string()), std::string::npos);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find("secret-app"), std::string::npos);
    }
    std::string error;
    EXPECT_FALSE(ServicesConfig::read("/no/such/services.json", &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
    // A directory or a device where the file should be is named, never read or waited on.
    const std::pair<const char*, const char*> notFiles[] = {{"/tmp", "is a directory, not a file"},
                                                            {"/dev/zero", "is a device, not a file"}};
    // /dev/zero has no end, so a reader that opened it before looking at its kind would not
    // return.
    for (const auto& [path, expected] : notFiles) {
        EXPECT_FALSE(ServicesConfig::read(path, &error));
        EXPECT_EQ(error, std::string(path) + ": " + expected);
    }
}

TEST(ServicesConfigTest, TheEnvironmentVariablePointsADeploymentAtItsOwnFile) {
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    const auto path = tmp.write("services-deploy.json", R"({"ads":{"appId":"deploy","interstitialUnitId":"i2","rewardedUnitId":"r2"}})");
    // The last argument lets the call replace a value that is already set.
    setenv("HALFLIGHT_SERVICES_CONFIG", path.c_str(), 1);
    EXPECT_EQ(ServicesConfig::defaultPath(), path);
    testsupport::TestWorld w;
    const ServicesConfig& config = w->service<ServicesConfig>();
    // Cleared as soon as the config is loaded and before the assertion, which could leave the test
    // early and hand the variable on to later tests.
    unsetenv("HALFLIGHT_SERVICES_CONFIG");
    ASSERT_TRUE(config.loaded()) << config.error();
    EXPECT_EQ(config.ads().rewardedUnitId, "r2");
    // The file has no "requestExtras", which is allowed and gives an empty list, unlike a missing
    // unit id.
    EXPECT_TRUE(config.ads().requestExtras.empty());
    EXPECT_EQ(ServicesConfig::defaultPath(), std::filesystem::path(HALFLIGHT_CONTENT_DIR) / "data" / "services.json");
}

}  // namespace
