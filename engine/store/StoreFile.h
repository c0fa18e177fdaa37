#pragma once
// The settings file on disk: its text read into keys, written whole by rename, and the lock
// that lets several copies of the game share one file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store/StoreMerge.h"

namespace engine {

// What a settings file's text holds. `problem` is set when the text cannot be used at all (not
// JSON, not the store's shape); otherwise every usable key is in `values` and every key that is
// not usable (the wrong type, beyond its type's range, a string that is not UTF-8, a nested
// value) is in `rejected`, {section: {key: value}}, and named in `rejectedKeys`.
struct StoreFileText {
    std::string problem;
    StoreValues values;
    nlohmann::json rejected = nlohmann::json::object();
    std::vector<std::string> rejectedKeys;
};

// Deeper than this a nested (so rejected) value is not kept, only noted: a file of nothing but
// brackets costs no more than its length to read.
constexpr int kMaxKeptNesting = 16;

// Reads the text in one pass whatever its nesting, never building more than the keys and the
// bounded copies of the rejected values.
StoreFileText readStoreText(std::string_view text);

// Writes `text` to a new file of this process's own beside `target` (created exclusively,
// never through a link), flushes it, renames it to `target` and flushes the folder. False,
// with what failed in `error`, when any step fails; then `target` is as it was.
bool replaceFileWith(const std::string& target, const std::string& text, std::string& error);

// Removes what a process killed mid-save left of its own file for `target`. Only while the
// folder lock is held: then no other save is writing one.
void removeLeftoverTemporaries(const std::string& target);

// The advisory lock of the settings folder, on `<store path>.lock` (never the store file
// itself, which is replaced by rename). Waits a bounded time for another copy of the game.
class StoreFolderLock {
public:
    explicit StoreFolderLock(const std::string& storePath);
    ~StoreFolderLock();
    StoreFolderLock(const StoreFolderLock&) = delete;
    StoreFolderLock& operator=(const StoreFolderLock&) = delete;
    bool held() const { return held_; }
    // Why the lock is not held.
    const std::string& problem() const { return problem_; }

private:
    int fd_ = -1;
    bool held_ = false;
    std::string problem_;
};

}  // namespace engine
