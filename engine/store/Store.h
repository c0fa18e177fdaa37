#pragma once
// The game's persistent settings: flat keys holding one int, float or string each.
//
// Use: install one per world, file-backed (`Store::openFile`) in the apps or memory-only
// (`world.service<Store>()`) in tests. Writes mark the store changed; the world saves it at the
// end of any frame in which it changed (onFrameEnd), so a killed game loses at most one frame.
//
// Several copies of the game may share one file (two windows, the command-line tool beside a
// window). A save takes the folder's lock (`<path>.lock`), reads the file again, merges what
// other copies saved since this one last read it by each key's rule (StoreMerge.h; the game
// installs its table with `setMergeRules`), and replaces the file: a new file of this process's
// own is written beside it, flushed, renamed over the old one, and the folder is flushed, so a
// crash leaves the old or the new file, never a torn one. `reload` takes in other copies' saves
// without writing (the game calls it when the map opens).
//
// A file that cannot be read at all is moved aside to `<path>.unreadable-<UTC time>` (never
// deleted) and the store starts empty; a file in which only some keys are bad (the wrong type,
// out of range, a string that is not UTF-8, a nested value) keeps every good key, and the bad
// ones are written compactly to `<path>.set-aside-<UTC time>` with a warning (if that file cannot
// be written they are held in memory, the warning says so, and each save tries again). A path
// that is there but is not a regular file (a directory, a device, a FIFO) is refused and left
// untouched. Leftover temporary files are ignored.
//
// Only what the loader accepts is ever stored: floats that are not finite and strings that are
// not UTF-8 are refused at `setFloat` / `setString`, and once the keys would make a file of
// more than `kMaxStoredBytes` a new key (or a longer value) is refused with one warning, so the
// file never nears the size the loader refuses. A save that fails (a read-only folder, a full
// disk) is logged once and retried after 1, 2, 4 ... 256 frames; the keys stay in memory, and
// the first save that works again says so.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/object/WorldService.h"
#include "engine/store/StoreFile.h"
#include "engine/store/StoreMerge.h"

namespace engine {

class Store : public WorldService {
public:
    using Value = StoreValue;

    // Memory only: nothing is read or written.
    explicit Store(World& world);
    // Backed by the JSON file at `path` (directories are created when saving). nullptr, with
    // one line in `error`, when something other than a regular file is at `path`.
    static std::unique_ptr<Store> openFile(World& world, std::string path, std::string* error = nullptr);
    // `$XDG_DATA_HOME/halflight/store.json`, else `~/.local/share/halflight/store.json`.
    static std::string defaultPath();

    // The largest settings file that is read; a larger one is set aside as unreadable.
    static constexpr size_t kMaxFileBytes = size_t{16} << 20;
    // The most the keys may take in the file: half the read limit, so a file edited by hand or
    // grown by a merge still reads.
    static constexpr size_t kMaxStoredBytes = kMaxFileBytes / 2;

    // False (with a warning, and the key unchanged) for a value the file could not hold: a float
    // that is not finite, a string or key that is not valid UTF-8, a new key or longer value
    // past kMaxStoredBytes.
    bool setInt(const std::string& key, int value);
    bool setFloat(const std::string& key, float value);
    bool setString(const std::string& key, const std::string& value);
    // A key holds one type; reading it as another type (or reading an absent key) gives `fallback`.
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.0f) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    // Merges with the file and writes it now (memory stores: nothing). False when it failed;
    // only the first failure in a row is logged.
    bool save();
    // Takes in what other copies of the game saved to the file since this one last read it,
    // merged by the same rules as a save; nothing is written.
    void reload();
    // How keys merge with other copies' saves; keys no rule names take the newest write.
    void setMergeRules(StoreMergeRules rules) { mergeRules_ = std::move(rules); }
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

    void onFrameEnd(World& world) override;

    // Runs after every successful write of the file: the web shell copies the file from memory
    // to the browser's storage here.
    std::function<void()> onSaved;

private:
    static uint64_t nextRevision();
    bool put(const std::string& key, Value value);
    void load();
    enum class FileState { Unchanged, Read, Missing, Refused };
    // Reads the file when it is not the version last read or written: its keys into `theirs`,
    // bad keys set aside, an unreadable file moved aside. Refused: something other than a file
    // is at the path now (`problem` says what).
    FileState readFile(StoreValues& theirs, size_t& textHash, std::string& problem, const char* consequence);
    void setAside(const std::string& problem, const char* consequence);
    void keepAside(nlohmann::json rejected, const std::vector<std::string>& keys);
    bool writePendingAside(std::string& where);
    void adopt(StoreValues values);
    static nlohmann::json jsonOf(const StoreValues& values);

    std::string path_;
    StoreValues values_;
    // The keys as this process last read or wrote the file: what other copies changed since.
    StoreValues base_;
    // The hash of the file's text as last read or written: the same text needs no reading.
    size_t baseTextHash_ = 0;
    bool baseTextKnown_ = false;
    // The hash of the last text whose bad keys were set aside, so a retried save does not set
    // them aside again.
    size_t asideTextHash_ = 0;
    StoreMergeRules mergeRules_;
    size_t storedBytes_ = 0;
    bool sizeWarned_ = false;
    bool leftoversRemoved_ = false;
    // Bad keys that could not yet be written beside the file.
    nlohmann::json pendingAside_;
    bool changed_ = false;
    uint64_t revision_ = nextRevision();
    int failedSaves_ = 0;
    int framesToRetry_ = 0;  // frames to wait after a failed save before the next try
};

}  // namespace engine
