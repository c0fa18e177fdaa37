#pragma once
// A content folder of the game's templates and tables with fixture boards (fixtures/boards.py
// writes them) as its scenes, for tests that start a level from a board made by hand.
#include <filesystem>
#include <initializer_list>
#include <string>

#include <unistd.h>

namespace boardtest {

class FixtureContent {
public:
    FixtureContent(const std::string& prefix, std::initializer_list<const char*> boards)
        : dir_(std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()))) {
        namespace fs = std::filesystem;
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        fs::copy(fs::path(HALFLIGHT_CONTENT_DIR) / "templates", dir_ / "templates", fs::copy_options::recursive);
        fs::copy(fs::path(HALFLIGHT_CONTENT_DIR) / "data", dir_ / "data", fs::copy_options::recursive);
        for (const char* board : boards)
            fs::copy_file(fs::path(FIXTURE_DIR) / (std::string(board) + ".json"), dir_ / "scenes" / (std::string(board) + ".json"));
    }
    ~FixtureContent() { std::filesystem::remove_all(dir_); }
    FixtureContent(const FixtureContent&) = delete;
    FixtureContent& operator=(const FixtureContent&) = delete;
    std::string path() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

}  // namespace boardtest
