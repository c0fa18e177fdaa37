#pragma once
// Reading a whole file that came from outside the program (a command-line path, a content file,
// the settings file): only a regular file is read, never more than a bound, and opening never
// blocks (a FIFO or a device named by mistake is refused, not waited on).
#include <cstddef>
#include <string>

namespace engine {

enum class FileReadStatus {
    Ok,
    Missing,     // nothing is at the path
    NotRegular,  // a directory, a device, a FIFO, a socket
    TooLarge,    // larger than the bound
    Failed,      // it exists but could not be opened or read
};

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Failed;
    // What is wrong, in words that follow the path: "is a directory", "is larger than 16 MiB".
    std::string problem;
    bool ok() const { return status == FileReadStatus::Ok; }
};

// Reads the file at `path` into `text` when it is a regular file of at most `maxBytes`.
FileReadResult readRegularFile(const std::string& path, size_t maxBytes, std::string& text);

// "16 MiB", "512 KiB", "300 bytes": a size bound as the messages give it.
std::string byteSizeText(size_t bytes);

// What is at `path` when it exists and is not a regular file ("a directory", "a FIFO", ...);
// empty when it is missing or a regular file (symbolic links are followed).
std::string nonRegularKind(const std::string& path);

}  // namespace engine
