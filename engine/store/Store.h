#pragma once
// The game's persistent settings: flat keys holding one int, float or string each.
//
// Use: install one per world, file-backed (`Store::openFile`) in the apps or memory-only
// (`world.service<Store>()`) in tests. Writes mark the store changed; the world saves it at the
// end of any frame in which it changed (onFrameEnd), so a killed game loses at most one frame.
//
// The file is replaced whole: a new `<path>.tmp` is written, flushed to disk, renamed over the
// old file, and the directory is flushed, so a crash leaves the old or the new file, never a
// torn one. A file that cannot be read at all is moved aside to `<path>.unreadable-<UTC time>`
// (never deleted) and the store starts empty; a file in which only some keys are bad keeps every
// good key, and the bad ones are written to `<path>.set-aside-<UTC time>` with a warning. A path
// that is there but is not a regular file (a directory, a device, a FIFO) is refused and left
// untouched. A `.tmp` left by a crash is ignored.
//
// Only what the loader accepts is ever stored: floats that are not finite and strings that are
// not UTF-8 are refused at `setFloat` / `setString`. A save that fails (a read-only folder, a
// full disk) is logged once and retried after 1, 2, 4 ... 256 frames; the keys stay in memory,
// and the first save that works again says so.
//
// Not done: several processes sharing one file; the last writer wins.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "engine/object/WorldService.h"

namespace engine {

class Store : public WorldService {
public:
    using Value = std::variant<int, float, std::string>;

    // Memory only: nothing is read or written.
    explicit Store(World& world);
    // Backed by the JSON file at `path` (directories are created when saving). nullptr, with
    // one line in `error`, when something other than a regular file is at `path`.
    static std::unique_ptr<Store> openFile(World& world, std::string path, std::string* error = nullptr);
    // `$XDG_DATA_HOME/halflight/store.json`, else `~/.local/share/halflight/store.json`.
    static std::string defaultPath();

    // The largest settings file that is read; a larger one is set aside as unreadable.
    static constexpr size_t kMaxFileBytes = size_t{16} << 20;

    void setInt(const std::string& key, int value);
    // False (with a warning, and the key unchanged) for a value the file could not hold: a float
    // that is not finite, a string or key that is not valid UTF-8.
    bool setFloat(const std::string& key, float value);
    bool setString(const std::string& key, const std::string& value);
    // A key holds one type; reading it as another type (or reading an absent key) gives `fallback`.
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.0f) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes the file now (memory stores: nothing). False when it failed; only the first failure
    // in a row is logged.
    bool save();
    // Saves that have failed in a row (0 once one works again).
    int failedSaves() const { return failedSaves_; }
    bool changed() const { return changed_; }
    // Changes with every change of a value, and differs between any two stores: a reader that
    // keeps what it read with the revision need not look the key up again while it is the same.
    uint64_t revision() const { return revision_; }
    bool isFileBacked() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }

    // {"int": {...}, "float": {...}, "string": {...}}: the file format, also used by the state dump.
    nlohmann::json toJson() const;
    // Replaces every key; false (and no change) when `json` is not in the store's format at all.
    // Keys whose value the store cannot hold (the wrong type, a float beyond float's range, an int
    // beyond int's) are left out and returned in `rejected`, in the same format.
    bool fromJson(const nlohmann::json& json, std::string& error, nlohmann::json* rejected = nullptr);

    void onFrameEnd(World& world) override;

    // Runs after every successful write of the file: the web shell copies the file from memory
    // to the browser's storage here.
    std::function<void()> onSaved;

private:
    static uint64_t nextRevision();
    void put(const std::string& key, Value value);
    void load();
    void setAside(const std::string& problem);

    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    bool changed_ = false;
    uint64_t revision_ = nextRevision();
    int failedSaves_ = 0;
    int framesToRetry_ = 0;  // frames to wait after a failed save before the next try
};

}  // namespace engine
