/*
 * Gives a test a folder that lives as long as its object, with helpers to fill it, read files back
 * and name it after the running test.
 */
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace testsupport {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& tag)
    : path_(fs::temp_directory_path() / ("halflight-" + std::to_string(::getpid()) + "-" + tag)) {
    // Process ids get reused, so a killed run may have left files under this same name.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;  // a folder already gone, or busy, must not end the test run
    fs::remove_all(path_, ignored);
}

fs::path TempFolder::write(const std::string& name, const std::string& text) const {
    const fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    // The temporary stream closes when this statement ends, so the text is flushed before the
    // caller gets the path.
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string currentTestName() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return {};
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // A slash would nest folders: "All/Suite.Case/0" becomes "All_Suite.Case_0".
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

}  // namespace testsupport
