/*
 * Keeps typed settings in one in-memory map and mirrors them to a JSON file that several running
 * copies of the game may share. Setters change the map and mark it changed; the end of a frame
 * then saves, so many changes in one frame cost one write. Reading and writing go through a
 * three-way merge: the values here, the base (what the file held when last read or written) and
 * what the file holds now. The base and the hash of its text must therefore move together, and
 * only after a read or a write has succeeded. Content that cannot be used is put beside the file
 * under another name, and a failed save is retried at growing intervals.
 */
#include "engine/store/Store.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cmath>
#include <ctime>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/FloatText.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace engine {

// The counter is shared by all stores of the process, so two stores never hand out the same
// number. Relaxed order is enough because the number only has to be unique; it publishes no other
// data.
uint64_t Store::nextRevision() {
    static std::atomic<uint64_t> revisions{1};
    return revisions.fetch_add(1, std::memory_order_relaxed);
}

namespace {

namespace fs = std::filesystem;

// The shortest decimal that reads back as the same float, so the file shows 0.1 and not
// 0.10000000149011612.
double shortFloat(float value) {
    // The decimal text is read back as a double because the JSON writer prints doubles: widening
    // the float itself would bring its extra digits into the file.
    return std::strtod(floatText(value).c_str(), nullptr);
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    // Sixteen characters, such as eight digits, T, six digits and Z, so 32 bytes leave room. It
    // holds no colons or spaces and can be part of a file name.
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// A free name next to `path` for a file set aside: `<path><what><UTC time>[-n]`.
std::string freeNameBeside(const std::string& path, const std::string& what) {
    std::error_code ec;
    const std::string stamp = utcStamp();
    std::string name = path + what + stamp;
    // Two files set aside within one second share a stamp, so the second gets "-1". If the check
    // itself fails, exists returns false and the loop ends with the current name.
    for (int n = 1; fs::exists(name, ec); ++n) name = path + what + stamp + "-" + std::to_string(n);
    return name;
}

// The longest wait between two tries of a failing save: about four seconds at 60 frames a second.
constexpr int kMaxRetryFrames = 256;

// At most the bytes one key takes in the file (quotes, escapes, indent, separators): the sum
// bounds the file, so the store can refuse a key before the file nears the read limit.
size_t jsonStringBytes(std::string_view text) {
    size_t bytes = 2;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        bytes += (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') ? 2 : u < 0x20 ? 6 : 1;
    }
    return bytes;
}

size_t entryBytes(const std::string& key, const Store::Value& value) {
    // `    "key": value,\n`; a float as the longest shortest-decimal, an int as INT_MIN.
    const size_t valueBytes = std::holds_alternative<std::string>(value) ? jsonStringBytes(std::get<std::string>(value))
                              : std::holds_alternative<float>(value)      ? 24
                                                                          : 11;
    // Indent, key, colon and space, value, comma and newline. An int under the key vol counts 4 +
    // 5 + 2 + 11 + 2 = 24, whatever its value, so replacing an int by an int never changes the
    // sum.
    return 4 + jsonStringBytes(key) + 2 + valueBytes + 2;
}

// The full count. put and deleteKey adjust the running total by entryBytes instead, so both ways
// must use the same formula or the total drifts.
size_t storedBytes(const StoreValues& values) {
    size_t bytes = 64;  // the sections around the keys
    for (const auto& [key, value] : values) bytes += entryBytes(key, value);
    return bytes;
}

std::string listed(const std::vector<std::string>& keys) {
    std::string out;
    // Ten names at most keep a log line short: twelve keys give ten names and " and 2 more".
    const size_t shown = std::min<size_t>(keys.size(), 10);
    for (size_t i = 0; i < shown; ++i) out += (i ? ", " : "") + keys[i];
    if (keys.size() > shown) out += " and " + std::to_string(keys.size() - shown) + " more";
    return out;
}

}  // namespace

// Without a path the store lives in memory only: save succeeds without writing and reload does
// nothing. The total starts at the 64 bytes of an empty file, not at 0.
Store::Store(World&) : storedBytes_(storedBytes({})) {}

// Returns nullptr only when the path names something other than a regular file. A file with
// unusable content still gives a store, which then starts empty.
std::unique_ptr<Store> Store::openFile(World& world, std::string path, std::string* error) {
    if (const std::string kind = nonRegularKind(path); !kind.empty()) {
        // Moving it aside or writing over it would take a directory or a device with it.
        if (error) *error = "the settings file " + path + " is " + kind + ", not a file; nothing was read or changed";
        return nullptr;
    }
    auto store = std::make_unique<Store>(world);
    store->path_ = std::move(path);
    store->load();
    return store;
}

// An empty variable counts as unset. With neither variable the path starts at ".", so it depends
// on the working directory.
std::string Store::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (fs::path(xdg) / "halflight" / "store.json").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".local" / "share" / "halflight" / "store.json").string();
}

bool Store::put(const std::string& key, Value value) {
    auto it = values_.find(key);
    // Setting an equal value changes neither the revision nor the save mark. The comparison
    // includes the type: int 1 over float 1.0 is a change and replaces it.
    if (it != values_.end() && it->second == value) return true;
    const size_t before = it == values_.end() ? 0 : entryBytes(key, it->second);
    const size_t after = entryBytes(key, value);
    // Only growth is refused, so a store already over the limit can still shorten or replace
    // values at the same size. The old entry is part of the total, so the subtraction cannot wrap
    // below zero.
    if (after > before && storedBytes_ - before + after > kMaxStoredBytes) {
        if (!sizeWarned_)
            Log::warning("settings: " + key + " is not stored: the settings already take " + byteSizeText(storedBytes_) +
                         ", and past " + byteSizeText(kMaxStoredBytes) + " no new key or longer value is stored (" +
                         "told once)");
        sizeWarned_ = true;
        return false;
    }
    storedBytes_ = storedBytes_ - before + after;
    values_[key] = std::move(value);
    revision_ = nextRevision();
    changed_ = true;
    return true;
}

bool Store::setInt(const std::string& key, int value) {
    if (!isValidUtf8(key)) {
        Log::warning("settings: a key that is not valid UTF-8 is not stored");
        return false;
    }
    return put(key, value);
}

bool Store::setFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        // JSON has no infinity: the file would hold null, and the next start would refuse it.
        Log::warning("settings: " + key + " is not stored: " + std::to_string(value) + " is not a finite number");
        return false;
    }
    if (!isValidUtf8(key)) {
        Log::warning("settings: a key that is not valid UTF-8 is not stored");
        return false;
    }
    return put(key, value);
}

bool Store::setString(const std::string& key, const std::string& value) {
    if (!isValidUtf8(key) || !isValidUtf8(value)) {
        Log::warning("settings: a string that is not valid UTF-8 is not stored" +
                     (isValidUtf8(key) ? " (key " + key + ")" : std::string()));
        return false;
    }
    return put(key, value);
}

// A key stored with another type gives the fallback, just as a missing one does; nothing is
// converted. The float and string getters work the same way.
int Store::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float Store::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string Store::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

bool Store::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void Store::deleteKey(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    // The size is taken off before the erase, while the iterator still points at the value.
    storedBytes_ -= entryBytes(key, it->second);
    values_.erase(it);
    revision_ = nextRevision();
    changed_ = true;
}

void Store::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    storedBytes_ = storedBytes(values_);
    revision_ = nextRevision();
    changed_ = true;
}

// Replaces the whole map and leaves the save mark alone, so callers decide whether the new values
// still need saving. The revision moves only on a real difference, which spares readers that watch
// it needless work.
void Store::adopt(StoreValues values) {
    // What another copy of the game saved may have changed any key.
    if (values != values_) revision_ = nextRevision();
    values_ = std::move(values);
    storedBytes_ = storedBytes(values_);
}

nlohmann::json Store::toJson() const { return jsonOf(values_); }

nlohmann::json Store::jsonOf(const StoreValues& values) {
    // All three sections are made up front, so an empty store still writes three empty objects.
    // The section carries the type: a float 1.0 does not come back as an int.
    nlohmann::json out = {{"int", nlohmann::json::object()}, {"float", nlohmann::json::object()}, {"string", nlohmann::json::object()}};
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) out["int"][key] = *i;
        else if (const float* f = std::get_if<float>(&value)) out["float"][key] = shortFloat(*f);
        else out["string"][key] = std::get<std::string>(value);
    }
    return out;
}

// Fills `theirs` only when it returns Read. Unusable content is passed to setAside and then
// reported as Missing, which lets a save write a new file; Refused means the path must not be
// written at all. `consequence` ends the log line with what the caller does next.
Store::FileState Store::readFile(StoreValues& theirs, size_t& textHash, std::string& problem, const char* consequence) {
    std::string text;
    const FileReadResult read = readRegularFile(path_, kMaxFileBytes, text);
    if (read.status == FileReadStatus::Missing) return FileState::Missing;
    if (read.status == FileReadStatus::NotRegular) {
        problem = "the settings file " + path_ + " " + read.problem;
        return FileState::Refused;
    }
    textHash = std::hash<std::string>{}(text);
    // The same text as at the last read or write holds nothing new, so parsing and merging are
    // skipped. The separate flag is needed because any hash value, 0 included, could be a real
    // one.
    if (read.ok() && baseTextKnown_ && textHash == baseTextHash_) return FileState::Unchanged;
    StoreFileText contents;
    if (read.ok()) contents = readStoreText(text);
    else contents.problem = "it " + read.problem;
    if (!contents.problem.empty()) {
        setAside(contents.problem, consequence);
        return FileState::Missing;
    }
    // A save that reads this text and then fails to write reads it again on the next try.
    // Remembering the hash keeps each retry from making another set-aside file; 0 stands for none
    // remembered.
    if (!contents.rejected.empty() && !(asideTextHash_ == textHash && asideTextHash_ != 0)) {
        asideTextHash_ = textHash;
        keepAside(std::move(contents.rejected), contents.rejectedKeys);
    }
    theirs = std::move(contents.values);
    return FileState::Read;
}

void Store::load() {
    // Best effort: a folder not made yet, or one that cannot be written, is read all the same.
    const StoreFolderLock lock(path_);
    StoreValues theirs;
    size_t textHash = 0;
    std::string problem;
    // In every other state the store stays empty with no known base, and the first save writes
    // what is in memory by then.
    if (readFile(theirs, textHash, problem, "the game starts from default settings") != FileState::Read) return;
    base_ = theirs;
    baseTextHash_ = textHash;
    baseTextKnown_ = true;
    adopt(std::move(theirs));
}

void Store::reload() {
    if (path_.empty()) return;
    const StoreFolderLock lock(path_);
    StoreValues theirs;
    size_t textHash = 0;
    std::string problem;
    if (readFile(theirs, textHash, problem, "the settings in memory are kept") != FileState::Read) return;
    // The base lets the merge tell a key changed here from one changed in the file, which two sets
    // of values alone could not show.
    StoreValues merged = mergeStoreValues(values_, base_, theirs, mergeRules_);
    base_ = std::move(theirs);
    baseTextHash_ = textHash;
    baseTextKnown_ = true;
    // Changes of this process not saved yet are still changes against the new base.
    if (merged != base_) changed_ = true;
    adopt(std::move(merged));
}

void Store::keepAside(nlohmann::json rejected, const std::vector<std::string>& keys) {
    // Null means nothing is waiting. New entries join those an earlier failed write left behind;
    // for the same section and key the later value wins.
    if (pendingAside_.is_null()) pendingAside_ = nlohmann::json::object();
    for (auto& [section, entries] : rejected.items())
        for (auto& [key, value] : entries.items()) pendingAside_[section][key] = std::move(value);
    std::string where;
    const std::string head = "the settings file " + path_ + " holds values that cannot be used (" + listed(keys) + "); ";
    if (writePendingAside(where)) {
        Log::warning(head + "they were kept in " + where + " and every other key was read");
    } else {
        Log::warning(head + "they could not be kept beside it (" + where +
                     "), so they are held in memory only and writing them is tried again at each save; every other key was read");
    }
    // The next save writes the file without them, so the warning is not repeated at every start.
    changed_ = true;
}

// `where` has two meanings: the new file's path on success, the reason on failure. The pending
// values are dropped only after the write, so a failure leaves them for the next save.
bool Store::writePendingAside(std::string& where) {
    if (pendingAside_.is_null()) return true;
    const std::string aside = freeNameBeside(path_, ".set-aside-");
    // Compact: a value nested deep costs its length, not its depth times its length.
    const std::string text = pendingAside_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!replaceFileWith(aside, text, where)) return false;
    where = aside;
    pendingAside_ = nullptr;
    return true;
}

void Store::setAside(const std::string& problem, const char* consequence) {
    const std::string aside = freeNameBeside(path_, ".unreadable-");
    std::error_code ec;
    // A rename keeps the unreadable bytes exactly as they were, for someone to recover by hand.
    fs::rename(path_, aside, ec);
    if (ec) {
        Log::error("the settings file " + path_ + " could not be used: " + problem + "; it could not be moved aside (" +
                   ec.message() + "), so it is left in place and " + consequence);
    } else {
        Log::error("the settings file " + path_ + " could not be used: " + problem + "; it was kept as " + aside + " and " +
                   consequence);
    }
}

bool Store::save() {
    // Cleared first, so that a change made during the save, by keepAside or by the onSaved
    // callback, stays marked for the next frame.
    changed_ = false;
    if (path_.empty()) return true;
    auto fail = [&](const std::string& why) {
        // Only the first failure of a row is logged. The wait doubles from 1 frame: the third
        // failure waits 4, the ninth and later ones 256. The capped exponent also keeps the shift
        // from overflowing.
        if (failedSaves_ == 0)
            Log::error("the settings could not be saved to " + path_ + ": " + why + "; they are kept in memory and saving is tried again");
        ++failedSaves_;
        framesToRetry_ = std::min(kMaxRetryFrames, 1 << std::min(failedSaves_ - 1, 8));
        changed_ = true;
        return false;
    };
    const fs::path target(path_);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Held until the function returns, so reading, merging and replacing are one step to other
    // copies that take the lock. Unlike load, a save without the lock gives up, since it could
    // overwrite what another copy just wrote.
    const StoreFolderLock lock(path_);
    if (!lock.held()) return fail(lock.problem());
    // Once per run: a folder such as /tmp may hold thousands of names.
    if (!leftoversRemoved_) removeLeftoverTemporaries(path_);
    leftoversRemoved_ = true;
    StoreValues theirs;
    size_t textHash = 0;
    std::string problem;
    const FileState state = readFile(theirs, textHash, problem, "the settings in memory are written in its place");
    if (state == FileState::Refused) return fail(problem + "; nothing is written there");
    // Missing and Unchanged both write the values in memory as they are: there is nothing from
    // another copy to merge.
    StoreValues merged = state == FileState::Read ? mergeStoreValues(values_, base_, theirs, mergeRules_) : values_;
    // Values are checked on the way in; replacing is only a last guard, so a save never throws.
    const nlohmann::json json = jsonOf(merged);
    std::string text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Indentation is given up before the save is: the compact form may still fit under the limit
    // that reading applies.
    if (text.size() > kMaxFileBytes) text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (text.size() > kMaxFileBytes)
        return fail("they would take " + std::to_string(text.size()) + " bytes, more than the " + byteSizeText(kMaxFileBytes) +
                    " the game reads back, so the file is left as it was");
    std::string error;
    if (!replaceFileWith(path_, text, error)) return fail(error);
    // Moved only once the file is replaced. Doing it earlier would make a failed save look like
    // saved values, and the next merge would no longer see them as changes made here.
    base_ = merged;
    baseTextHash_ = std::hash<std::string>{}(text);
    baseTextKnown_ = true;
    // Brings keys saved by another copy into memory, so the map and the file agree again.
    adopt(std::move(merged));
    if (!pendingAside_.is_null()) {
        std::string where;
        // A failure here does not fail the save, as the settings themselves are written; the
        // values stay pending.
        if (writePendingAside(where)) Log::info("the settings values held in memory since they could not be set aside are now kept in " + where);
    }
    if (failedSaves_ > 0) {
        Log::info("the settings were saved to " + path_ + " again, after " + std::to_string(failedSaves_) + " failed tries");
        failedSaves_ = 0;
        framesToRetry_ = 0;
    }
    // Runs last, when map, base and retry state are settled. It is not called for a failed save or
    // for a store without a path.
    if (onSaved) onSaved();
    return true;
}
void Store::onFrameEnd(World&) {
    if (!changed_) return;
    // New changes do not shorten the wait, but a direct call to save does not look at it and tries
    // at once.
    if (framesToRetry_ > 0) {
        --framesToRetry_;
        return;
    }
    save();
}

}  // namespace engine
