/*
 * Reads a whole regular file under a size bound and words each failure so that it can follow the
 * path in a message. The file is opened first and then examined through its descriptor, and the
 * bound is checked both before and during reading.
 */
#include "engine/core/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

std::string byteSizeText(size_t bytes) {
    // A larger unit is used only when it divides exactly: 1048576 gives "1 MiB", but 1536 stays
    // "1536 bytes".
    if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (size_t{1} << 10) && bytes % (size_t{1} << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string nonRegularKind(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    return kindOf(info.st_mode);
}

FileReadResult readRegularFile(const std::string& path, size_t maxBytes, std::string& text) {
    // Text stays empty on every result other than Ok.
    text.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return {FileReadStatus::Missing, "does not exist"};
        return {FileReadStatus::Failed, std::string("cannot be opened (") + std::strerror(errno) + ")"};
    }
    // Asking the descriptor, not the path, means the file examined is the one read, even if the
    // path is replaced meanwhile.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return {FileReadStatus::Failed, std::string("cannot be read (") + std::strerror(error) + ")"};
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return {FileReadStatus::NotRegular, "is " + kindOf(info.st_mode) + ", not a file"};
    }
    const auto tooLarge = [&] {
        return FileReadResult{FileReadStatus::TooLarge, "is larger than " + byteSizeText(maxBytes)};
    };
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        return tooLarge();
    }
    // The reported size is only a starting guess; the loop reads until end of file.
    text.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    // The file may grow while it is read; one byte beyond the bound is enough to tell.
    for (;;) {
        // Growing a full buffer also avoids a zero-length read, which would look like end of file.
        // With a bound of 10 and a 10-byte file, the buffer grows to 11 and the next read returns
        // 0, so the file is accepted; if an eleventh byte arrives, the loop stops and the file is
        // too large.
        if (done == text.size()) {
            if (text.size() > maxBytes) break;
            text.resize(std::min(maxBytes + 1, text.size() + 4096));
        }
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            text.clear();
            return {FileReadStatus::Failed, std::string("cannot be read (") + std::strerror(error) + ")"};
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    // Cuts off the unread tail, left by the last growth or by a file that shrank.
    text.resize(done);
    if (done > maxBytes) {
        text.clear();
        return tooLarge();
    }
    return {FileReadStatus::Ok, ""};
}

}  // namespace engine
