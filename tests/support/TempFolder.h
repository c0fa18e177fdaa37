#pragma once
// A folder of one test's own under the system's temporary folder: emptied when made, named after
// the process and a tag (so tests running side by side, in one process or in several, never
// share one), and removed with everything in it when the test is done.
#include <filesystem>
#include <string>

namespace testsupport {

class TempFolder {
public:
    // `tag` names what the folder is for: a test's name, a level, a harness.
    explicit TempFolder(const std::string& tag);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes `text` to the file `name` of the folder (making folders on the way); its path.
    std::filesystem::path write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// The whole of a file ("" when it cannot be read).
std::string readFile(const std::filesystem::path& file);

// The name of the GoogleTest case running now, with its suite (parameterised cases included),
// as a folder name can hold it; "" outside a test.
std::string currentTestName();

}  // namespace testsupport
