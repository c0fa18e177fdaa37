#pragma once
// The game's persistent settings: flat keys holding one int, float or string each.
//
// Use: install one per world, file-backed (`Store::openFile`) in the apps or memory-only
// (`world.service<Store>()`) in tests. Writes mark the store changed; the world saves it at the
// end of any frame in which it changed (onFrameEnd), so a killed game loses at most one frame.
//
// The file is replaced whole: a new `<path>.tmp` is written, flushed to disk, renamed over the
// old file, and the directory is flushed, so a crash leaves the old or the new file, never a
// torn one. A file that cannot be read is moved aside to `<path>.unreadable-<UTC time>` (never
// deleted) and the store starts empty. A `.tmp` left by a crash is ignored.
//
// Not done: several processes sharing one file; the last writer wins.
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
    // Backed by the JSON file at `path` (directories are created when saving).
    static std::unique_ptr<Store> openFile(World& world, std::string path);
    // `$XDG_DATA_HOME/halflight/store.json`, else `~/.local/share/halflight/store.json`.
    static std::string defaultPath();

    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    // A key holds one type; reading it as another type (or reading an absent key) gives `fallback`.
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.0f) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes the file now (memory stores: nothing). False, with a log line, when it failed.
    bool save();
    bool changed() const { return changed_; }
    bool isFileBacked() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }

    // {"int": {...}, "float": {...}, "string": {...}}: the file format, also used by the state dump.
    nlohmann::json toJson() const;
    // Replaces every key; false (and no change) when `json` is not in the store's format.
    bool fromJson(const nlohmann::json& json, std::string& error);

    void onFrameEnd(World& world) override;

    // Runs after every successful write of the file: the web shell copies the file from memory
    // to the browser's storage here.
    std::function<void()> onSaved;

private:
    void put(const std::string& key, Value value);
    void load();

    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    bool changed_ = false;
};

}  // namespace engine
