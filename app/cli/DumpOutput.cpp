/*
 * open() picks the destination, the caller writes through file(), and commit() delivers the text.
 * While temporary_ is not empty the destructor deletes that file, so it is cleared only when the
 * file was never created or has been renamed into place.
 */
#include "app/cli/DumpOutput.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace cli {

DumpOutput::~DumpOutput() {
    if (file_) std::fclose(file_);
    if (!temporary_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temporary_, ec);
    }
}

bool DumpOutput::open(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    path_ = path;
    if (path.empty()) {
        toStandardOutput_ = true;
        file_ = std::tmpfile();
        if (!file_) error = "cannot make a temporary file for the dump";
        return file_ != nullptr;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        if (fs::is_directory(status)) {
            error = "cannot write the dump to " + path + ": it is a directory";
            return false;
        }
        // A rename would replace a device or FIFO with a plain file, so it is opened directly.
        file_ = std::fopen(path.c_str(), "wb");
    } else {
        // The process id keeps two running copies from writing to the same temporary file.
        temporary_ = path + ".writing-" + std::to_string(::getpid());
        file_ = std::fopen(temporary_.c_str(), "wb");
        if (!file_) temporary_.clear();
    }
    if (!file_) error = "cannot write the dump to " + path;
    return file_ != nullptr;
}

bool DumpOutput::commit(std::string& error) {
    bool ok = file_ != nullptr;
    if (ok && toStandardOutput_) {
        std::rewind(file_);
        char buffer[1 << 16];
        size_t got = 0;
        while (ok && (got = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
            ok = std::fwrite(buffer, 1, got, stdout) == got;
        ok = ok && !std::ferror(file_) && std::fflush(stdout) == 0;
    }
    // Closing flushes the last buffered bytes, so a full disk may show only here; the result is
    // needed before the rename replaces the old file.
    if (file_ && std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    if (ok && !temporary_.empty()) {
        std::error_code ec;
        std::filesystem::rename(temporary_, path_, ec);
        ok = !ec;
        if (ok) temporary_.clear();
    }
    if (!ok) error = "cannot write the dump to " + (toStandardOutput_ ? std::string("the standard output") : path_);
    return ok;
}

}  // namespace cli
