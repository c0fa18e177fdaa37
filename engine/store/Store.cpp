#include "engine/store/Store.h"

#include <atomic>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/FloatText.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace engine {

uint64_t Store::nextRevision() {
    static std::atomic<uint64_t> revisions{1};
    return revisions.fetch_add(1, std::memory_order_relaxed);
}

namespace {

namespace fs = std::filesystem;

// The shortest decimal that reads back as the same float, so the file shows 0.1 and not
// 0.10000000149011612.
double shortFloat(float value) {
    return std::strtod(floatText(value).c_str(), nullptr);
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// A free name next to `path` for a file set aside: `<path><what><UTC time>[-n]`.
std::string freeNameBeside(const std::string& path, const std::string& what) {
    std::error_code ec;
    const std::string stamp = utcStamp();
    std::string name = path + what + stamp;
    for (int n = 1; fs::exists(name, ec); ++n) name = path + what + stamp + "-" + std::to_string(n);
    return name;
}

// The longest wait between two tries of a failing save: about four seconds at 60 frames a second.
constexpr int kMaxRetryFrames = 256;

}  // namespace

Store::Store(World&) {}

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

std::string Store::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (fs::path(xdg) / "halflight" / "store.json").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".local" / "share" / "halflight" / "store.json").string();
}

void Store::put(const std::string& key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    revision_ = nextRevision();
    changed_ = true;
}

void Store::setInt(const std::string& key, int value) {
    if (!isValidUtf8(key)) {
        Log::warning("settings: a key that is not valid UTF-8 is not stored");
        return;
    }
    put(key, value);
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
    put(key, value);
    return true;
}

bool Store::setString(const std::string& key, const std::string& value) {
    if (!isValidUtf8(key) || !isValidUtf8(value)) {
        Log::warning("settings: a string that is not valid UTF-8 is not stored" +
                     (isValidUtf8(key) ? " (key " + key + ")" : std::string()));
        return false;
    }
    put(key, value);
    return true;
}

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
    if (values_.erase(key)) {
        changed_ = true;
        revision_ = nextRevision();
    }
}

void Store::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    revision_ = nextRevision();
    changed_ = true;
}

nlohmann::json Store::toJson() const {
    nlohmann::json out = {{"int", nlohmann::json::object()}, {"float", nlohmann::json::object()}, {"string", nlohmann::json::object()}};
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) out["int"][key] = *i;
        else if (const float* f = std::get_if<float>(&value)) out["float"][key] = shortFloat(*f);
        else out["string"][key] = std::get<std::string>(value);
    }
    return out;
}

bool Store::fromJson(const nlohmann::json& json, std::string& error, nlohmann::json* rejected) {
    if (!json.is_object()) {
        error = "the top level is not an object";
        return false;
    }
    std::map<std::string, Value, std::less<>> loaded;
    nlohmann::json bad = nlohmann::json::object();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& section = it.key();
        if (section != "int" && section != "float" && section != "string") {
            error = "unknown section \"" + section + "\"";
            return false;
        }
        if (!it->is_object()) {
            error = "section \"" + section + "\" is not an object";
            return false;
        }
        for (auto kv = it->begin(); kv != it->end(); ++kv) {
            const nlohmann::json& v = kv.value();
            if (section == "int" && v.is_number_integer()) {
                // A 64-bit number in the file must not wrap round into some other level.
                const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t{std::numeric_limits<int>::max()}
                                                         : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                                               v.get<int64_t>() <= std::numeric_limits<int>::max();
                if (fits) {
                    loaded[kv.key()] = static_cast<int>(v.get<int64_t>());
                    continue;
                }
            } else if (section == "float" && v.is_number()) {
                const float f = v.get<float>();
                if (std::isfinite(f)) {
                    loaded[kv.key()] = f;
                    continue;
                }
            } else if (section == "string" && v.is_string()) {
                loaded[kv.key()] = v.get<std::string>();
                continue;
            }
            bad[section][kv.key()] = v;
        }
    }
    values_ = std::move(loaded);
    revision_ = nextRevision();
    if (rejected) *rejected = std::move(bad);
    return true;
}

void Store::load() {
    std::string text;
    const FileReadResult read = readRegularFile(path_, kMaxFileBytes, text);
    if (read.status == FileReadStatus::Missing) return;
    std::string problem;
    nlohmann::json rejected;
    if (!read.ok()) {
        problem = "it " + read.problem;
    } else {
        try {
            fromJson(nlohmann::json::parse(text), problem, &rejected);
        } catch (const nlohmann::json::exception& e) {
            problem = std::string("it is not valid JSON (") + e.what() + ")";
        }
    }
    if (!problem.empty()) {
        setAside(problem);
        return;
    }
    if (rejected.empty()) return;
    // The good keys are the player's progress: they stay. The bad ones are kept beside the file.
    std::string keys;
    for (const auto& [section, entries] : rejected.items())
        for (const auto& [key, value] : entries.items()) keys += (keys.empty() ? "" : ", ") + section + " " + key + " = " + value.dump();
    const std::string aside = freeNameBeside(path_, ".set-aside-");
    {
        std::ofstream out(aside, std::ios::binary);
        out << rejected.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    }
    Log::warning("the settings file " + path_ + " holds values that cannot be used (" + keys + "); they were kept in " + aside +
                 " and every other key was read");
    // The next save writes the file without them, so the warning is not repeated at every start.
    changed_ = true;
}

void Store::setAside(const std::string& problem) {
    const std::string aside = freeNameBeside(path_, ".unreadable-");
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
        Log::error("the settings file " + path_ + " could not be used: " + problem + "; it could not be moved aside (" +
                   ec.message() + "), so it is left in place and the game starts from default settings");
    } else {
        Log::error("the settings file " + path_ + " could not be used: " + problem + "; it was kept as " + aside +
                   " and the game starts from default settings");
    }
    values_.clear();
    revision_ = nextRevision();
}

bool Store::save() {
    changed_ = false;
    if (path_.empty()) return true;
    const fs::path target(path_);
    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(directory, ec);
    const std::string tmp = path_ + ".tmp";
    // Values are checked on the way in; replacing is only a last guard, so a save never throws.
    const std::string text = toJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    auto fail = [&](const std::string& what) {
        const int error = errno;
        if (failedSaves_ == 0)
            Log::error("the settings could not be saved to " + path_ + ": " + what + " (" + std::strerror(error) +
                       "); they are kept in memory and saving is tried again");
        ++failedSaves_;
        framesToRetry_ = std::min(kMaxRetryFrames, 1 << std::min(failedSaves_ - 1, 8));
        changed_ = true;
        return false;
    };
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + tmp);
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        const int error = errno;
        ::unlink(tmp.c_str());
        errno = error;
        return fail("cannot write " + tmp);
    }
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(tmp.c_str());
        errno = error;
        return fail("cannot rename " + tmp);
    }
    // The rename itself lives in the directory; without this a power cut can undo it.
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (failedSaves_ > 0) {
        Log::info("the settings were saved to " + path_ + " again, after " + std::to_string(failedSaves_) + " failed tries");
        failedSaves_ = 0;
        framesToRetry_ = 0;
    }
    if (onSaved) onSaved();
    return true;
}

void Store::onFrameEnd(World&) {
    if (!changed_) return;
    if (framesToRetry_ > 0) {
        --framesToRetry_;
        return;
    }
    save();
}

}  // namespace engine
