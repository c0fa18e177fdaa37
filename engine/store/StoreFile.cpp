/*
 * Turns settings text into typed keys, and replaces the settings file on disk. Reading takes two
 * steps: a scan repairs broken strings and notes their positions, then a streaming parser reports
 * events to a reader that sorts keys into usable and rejected ones. The two steps agree only
 * through the order of the string literals, so both must count keys and values alike. Writing goes
 * through a temporary file whose name prefix the clean-up of leftovers shares. The lock is a
 * separate object that neither writing nor clean-up takes, so the caller must hold it around them.
 */
#include "engine/store/StoreFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Utf8.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The value of the `\uXXXX` escape at `i`, -1 when there is none.
long unicodeEscape(std::string_view text, size_t i) {
    // The length test comes first because the caller also asks at `i + 6`, which may lie past the
    // end of the text.
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    long code = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
        const char c = text[k];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return -1;
        code = code * 16 + digit;
    }
    return code;
}

// The parser refuses the whole text for one string that is not UTF-8 (a stray byte, half of
// a surrogate pair in a \u escape). This copies the text with each such part replaced by
// U+FFFD and lists the literals (counted in order, keys and values alike) that had one.
std::vector<size_t> repairStrings(std::string_view text, std::string& repaired) {
    std::vector<size_t> bad;
    repaired.clear();
    repaired.reserve(text.size());
    size_t literal = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            repaired += text[i++];
            continue;
        }
        repaired += text[i++];
        bool broken = false;
        while (i < text.size() && text[i] != '"') {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c == '\\') {
                const long code = unicodeEscape(text, i);
                if (code >= 0xD800 && code <= 0xDBFF) {
                    const long low = unicodeEscape(text, i + 6);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        repaired.append(text.substr(i, 12));
                        i += 12;
                    } else {
                        repaired += "\\ufffd";
                        i += 6;
                        broken = true;
                    }
                } else if (code >= 0xDC00 && code <= 0xDFFF) {
                    repaired += "\\ufffd";
                    i += 6;
                    broken = true;
                } else {
                    // Any other escape is the parser's to judge; its second byte is never the end.
                    const size_t length = std::min<size_t>(2, text.size() - i);
                    repaired.append(text.substr(i, length));
                    i += length;
                }
            } else if (c >= 0x80) {
                const size_t length = utf8SequenceLength(text, i);
                if (length == 0) {
                    repaired += "\xEF\xBF\xBD";
                    // Only this one byte is given up; the scan resumes at the next, so a closing
                    // quote right after a stray byte still ends the string.
                    ++i;
                    broken = true;
                } else {
                    repaired.append(text.substr(i, length));
                    i += length;
                }
            } else {
                repaired += text[i++];
            }
        }
        // Copies the closing quote. An unterminated string has none, and the parser is left to
        // refuse it.
        if (i < text.size()) repaired += text[i++];
        // Numbers are pushed in rising order, which `takeLiteral` relies on to walk the list with
        // a single index.
        if (broken) bad.push_back(literal);
        ++literal;
    }
    return bad;
}

// A rejected nested value is kept up to this many parts.
constexpr size_t kMaxKeptParts = 10000;

// Builds the result from parser events, using `depth_` as its state: 1 is inside the top object, 2
// inside a section, 3 and more inside a nested value that will be rejected. A handler that returns
// false stops the parse and loses the whole file, so a bad key is recorded and answered with true.
// Holds references to the result and the literal list, which must outlive it.
class StoreTextReader : public nlohmann::json_sax<nlohmann::json> {
public:
    StoreTextReader(StoreFileText& out, const std::vector<size_t>& badLiterals) : out_(out), badLiterals_(badLiterals) {}

    bool null() override { return scalar(nullptr); }
    bool boolean(bool value) override { return scalar(value); }
    bool number_integer(number_integer_t value) override { return scalar(value); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(value); }
    bool number_float(number_float_t value, const string_t&) override { return scalar(value); }
    bool string(string_t& value) override {
        // A string value that is not UTF-8 makes its key unusable, like a key that is not.
        if (takeLiteral() && depth_ == 2) keyBroken_ = true;
        return scalar(value);
    }
    bool binary(binary_t&) override { return scalar(nullptr); }
    bool start_object(std::size_t) override { return open(nlohmann::json::object()); }
    bool start_array(std::size_t) override { return open(nlohmann::json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        const bool broken = takeLiteral();
        if (depth_ == 1) {
            // An unknown section refuses the whole text rather than one key, and so does a section
            // name that had to be repaired.
            if (broken || (name != "int" && name != "float" && name != "string"))
                return fail("unknown section \"" + name + "\"");
            section_ = name;
        } else if (depth_ == 2) {
            key_ = name;
            keyBroken_ = broken;
        } else {
            nestedKey_ = name;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        return fail(std::string("it is not valid JSON (") + e.what() + ")");
    }

private:
    // Must run exactly once for each key and each string value, at whatever depth, even where the
    // answer is not used; one skipped call would pin later marks on the wrong strings.
    bool takeLiteral() {
        const bool broken = nextBad_ < badLiterals_.size() && badLiterals_[nextBad_] == literal_;
        if (broken) ++nextBad_;
        ++literal_;
        return broken;
    }

    bool fail(std::string problem) {
        // The first problem is kept, since it is the one that stopped the reading.
        if (out_.problem.empty()) out_.problem = std::move(problem);
        return false;
    }

    bool open(nlohmann::json container) {
        if (depth_ == 0 && !container.is_object()) return fail("the top level is not an object");
        if (depth_ == 1 && !container.is_object()) return fail("section \"" + section_ + "\" is not an object");
        ++depth_;
        // Depth 3 is the outermost container of a nested value, and it counts as the first part.
        if (depth_ == 3) {
            nested_ = std::move(container);
            building_.assign(1, &nested_);
            parts_ = 1;
            truncated_ = false;
        } else if (depth_ > 3 && !truncated_) {
            // With a limit of 16, containers at depths 3 to 18 are kept and one at depth 19
            // truncates the value. From then on only `depth_` is tracked, until the outermost
            // container closes.
            if (depth_ - 2 > kMaxKeptNesting || ++parts_ > kMaxKeptParts) {
                truncated_ = true;
            } else {
                // The pointers stay valid because only the innermost container grows; its parents
                // are not touched until it has been popped.
                building_.push_back(&add(std::move(container)));
            }
        }
        return true;
    }

    bool close() {
        // After truncation containers are no longer pushed, so popping here would empty the stack
        // out of step with the depth.
        if (depth_ > 3 && !truncated_) building_.pop_back();
        --depth_;
        // Back at section level, the nested value is complete and is rejected as a whole under the
        // current key.
        if (depth_ == 2) {
            reject(truncated_ ? nlohmann::json("(nested more than " + std::to_string(kMaxKeptNesting) + " deep or of more than " +
                                               std::to_string(kMaxKeptParts) + " parts: not kept)")
                              : std::move(nested_));
            building_.clear();
        }
        return true;
    }

    nlohmann::json& add(nlohmann::json value) {
        nlohmann::json& parent = *building_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return parent.back();
        }
        // One `nestedKey_` is enough for all levels, because a key event comes directly before the
        // value it names.
        return parent[nestedKey_] = std::move(value);
    }

    bool scalar(nlohmann::json value) {
        if (depth_ == 0) return fail("the top level is not an object");
        if (depth_ == 1) return fail("section \"" + section_ + "\" is not an object");
        if (depth_ > 2) {
            if (!truncated_ && ++parts_ <= kMaxKeptParts) add(std::move(value));
            else truncated_ = true;
            return true;
        }
        // A broken key or string value skips `accept` even if its repaired form would fit, so
        // replaced text never lands in `values`.
        if (!keyBroken_ && accept(value)) return true;
        reject(std::move(value));
        return true;
    }

    // Stores the value of the current key when its section can hold it.
    bool accept(const nlohmann::json& value) {
        if (section_ == "int" && value.is_number_integer()) {
            // A 64-bit number in the file must not wrap round into some other level.
            const bool fits = value.is_number_unsigned()
                                  ? value.get<uint64_t>() <= uint64_t{std::numeric_limits<int>::max()}
                                  : value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                        value.get<int64_t>() <= std::numeric_limits<int>::max();
            // Cast without this test, 4294967297 would wrap to 1; instead it is rejected with its
            // full value kept.
            if (!fits) return false;
            out_.values[key_] = static_cast<int>(value.get<int64_t>());
            return true;
        }
        // Whole numbers are taken here too, so `3` reads as 3.0; the int section, in contrast,
        // rejects `3.0`.
        if (section_ == "float" && value.is_number()) {
            // What rounds to a finite float: up to half a step past the largest one (the file
            // writes that one as 3.4028235e38, a shade above it).
            const double largest = double{std::numeric_limits<float>::max()};
            const double number = value.get<double>();
            if (!(std::fabs(number) < largest + std::ldexp(1.0, 103))) return false;
            // The clamp brings numbers in that last half step back into range before the cast:
            // 3.4028235e38 becomes the largest float, while 1e39 was already turned away above.
            out_.values[key_] = static_cast<float>(std::clamp(number, -largest, largest));
            return true;
        }
        if (section_ == "string" && value.is_string()) {
            out_.values[key_] = value.get<std::string>();
            return true;
        }
        return false;
    }

    void reject(nlohmann::json value) {
        // A later bad entry also removes an earlier good one of the same key: after `"a": 1, "a":
        // "x"` in the int section, `a` has no value.
        out_.values.erase(key_);
        // Replacing invalid UTF-8 keeps `dump` from throwing while a warning text is being made.
        std::string shown = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
        out_.rejectedKeys.push_back(section_ + " " + key_ + " = " + shown);
        out_.rejected[section_][key_] = std::move(value);
    }

    StoreFileText& out_;
    const std::vector<size_t>& badLiterals_;
    size_t literal_ = 0, nextBad_ = 0;
    int depth_ = 0;
    std::string section_, key_, nestedKey_;
    bool keyBroken_ = false;
    nlohmann::json nested_;
    // The open containers of the nested value, outermost first, each pointing into `nested_`; new
    // parts go to the last one.
    std::vector<nlohmann::json*> building_;
    size_t parts_ = 0;
    bool truncated_ = false;
};

// Shared by the whole process and atomic, so two saves on different threads do not pick the same
// name.
std::atomic<unsigned> temporaryCounter{0};

// For a target `store.json` this gives `store.json.tmp-`, which the writer completes with the
// process id and counter, as in `store.json.tmp-4711-0`.
std::string temporaryPrefix(const std::string& target) { return fs::path(target).filename().string() + ".tmp-"; }

// `write` may take only part of the text or be interrupted by a signal, so it is repeated from
// where it stopped. On false, `errno` holds the reason; a write of 0 bytes sets none, so one is
// supplied.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string failure(const std::string& what, int error) { return what + " (" + std::strerror(error) + ")"; }

}  // namespace

StoreFileText readStoreText(std::string_view text) {
    StoreFileText out;
    std::string repaired;
    const std::vector<size_t> badLiterals = repairStrings(text, repaired);
    StoreTextReader reader(out, badLiterals);
    try {
        // The repaired copy is parsed only if something was repaired. The return value can be
        // ignored because a failure leaves its reason in `problem`.
        nlohmann::json::sax_parse(badLiterals.empty() ? text : std::string_view(repaired), &reader);
    } catch (const std::exception& e) {
        if (out.problem.empty()) out.problem = std::string("it is not valid JSON (") + e.what() + ")";
    }
    // Keys are stored as they are met, so a text cut off near its end has already filled `values`;
    // they are dropped so that a refused text yields no keys.
    if (!out.problem.empty()) {
        out.values.clear();
        out.rejected = nlohmann::json::object();
        out.rejectedKeys.clear();
    }
    return out;
}

bool replaceFileWith(const std::string& target, const std::string& text, std::string& error) {
    const fs::path targetPath(target);
    const fs::path directory = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
    // A name no other process uses: pid and a counter. O_EXCL | O_NOFOLLOW: whatever is already
    // there (a link planted to have the save write through it, a FIFO to block it) is not ours.
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = (directory / (temporaryPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(temporaryCounter++))).string();
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a taken name is worth another try with the next counter; other errors would repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = failure("cannot create " + tmp, errno);
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    const bool wrote = writeAll(fd, text) && ::fsync(fd) == 0;
    // Saved now because `close` may overwrite `errno`.
    const int writeError = errno;
    if (::close(fd) != 0 || !wrote) {
        const int closeError = wrote ? errno : writeError;
        ::unlink(tmp.c_str());
        error = failure("cannot write " + tmp, closeError);
        return false;
    }
    // The temporary file lies in the target's own folder because `rename` cannot move a file
    // across file systems.
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(tmp.c_str());
        error = failure("cannot rename " + tmp, renameError);
        return false;
    }
    // The rename itself lives in the folder; without this a power cut can undo it.
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that cannot be opened does not turn the
    // save into a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void removeLeftoverTemporaries(const std::string& target) {
    const fs::path targetPath(target);
    const fs::path directory = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
    const std::string prefix = temporaryPrefix(target);
    // With an error code the iteration ends quietly when the folder is absent or unreadable,
    // instead of throwing.
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0) ::unlink(it->path().c_str());
    }
}

StoreFolderLock::StoreFolderLock(const std::string& storePath) {
#ifdef __EMSCRIPTEN__
    // One page, one thread: the tabs of a browser coordinate in the page's own script.
    (void)storePath;
    held_ = true;
#else
    const std::string lockPath = storePath + ".lock";
    // `O_NOFOLLOW` refuses a link, and `O_NONBLOCK` keeps the open from hanging on a FIFO or
    // device that sits at this path.
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd_ < 0) {
        problem_ = failure("cannot open the lock file " + lockPath, errno);
        return;
    }
    struct stat info {};
    // Checks the descriptor rather than the path, so the answer is about the very file that gets
    // locked. The early returns leave `fd_` open for the destructor to close.
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem_ = "the lock file " + lockPath + " is not a regular file";
        return;
    }
    // A save holds the lock for milliseconds; a copy of the game stopped in a debugger may hold
    // it for ever, and then this save fails and is tried again later.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // `flock` has no timeout, so the lock is polled without blocking about once a millisecond; a
    // signal also leads to another try.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
            problem_ = errno == EWOULDBLOCK ? "another copy of the game has held " + lockPath + " for over 5 seconds"
                                            : failure("cannot lock " + lockPath, errno);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    held_ = true;
#endif
}

// The lock file stays on disk: if it were removed, one process could hold the old file while
// another locked a new one of the same name.
StoreFolderLock::~StoreFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace engine
