#include "engine/store/Store.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/FloatText.h"
#include "engine/core/Log.h"

namespace engine {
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

}  // namespace

Store::Store(World&) {}

std::unique_ptr<Store> Store::openFile(World& world, std::string path) {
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
    changed_ = true;
}

void Store::setInt(const std::string& key, int value) { put(key, value); }
void Store::setFloat(const std::string& key, float value) { put(key, value); }
void Store::setString(const std::string& key, const std::string& value) { put(key, value); }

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
    if (values_.erase(key)) changed_ = true;
}

void Store::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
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

bool Store::fromJson(const nlohmann::json& json, std::string& error) {
    if (!json.is_object()) {
        error = "the top level is not an object";
        return false;
    }
    std::map<std::string, Value, std::less<>> loaded;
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
            if (section == "int" && v.is_number_integer()) loaded[kv.key()] = v.get<int>();
            else if (section == "float" && v.is_number()) loaded[kv.key()] = v.get<float>();
            else if (section == "string" && v.is_string()) loaded[kv.key()] = v.get<std::string>();
            else {
                error = "key \"" + kv.key() + "\" in \"" + section + "\" has a value of the wrong type";
                return false;
            }
        }
    }
    values_ = std::move(loaded);
    return true;
}

void Store::load() {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    std::string problem;
    {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream text;
        if (in) text << in.rdbuf();
        if (!in) {
            problem = "it cannot be read";
        } else {
            try {
                nlohmann::json json = nlohmann::json::parse(text.str());
                fromJson(json, problem);
            } catch (const nlohmann::json::exception& e) {
                problem = std::string("it is not valid JSON (") + e.what() + ")";
            }
        }
    }
    if (problem.empty()) return;
    std::string aside = path_ + ".unreadable-" + utcStamp();
    for (int n = 1; fs::exists(aside, ec); ++n) aside = path_ + ".unreadable-" + utcStamp() + "-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        Log::error("the settings file " + path_ + " could not be used: " + problem + "; it could not be moved aside (" +
                   ec.message() + "), so it is left in place and the game starts from default settings");
    } else {
        Log::error("the settings file " + path_ + " could not be used: " + problem + "; it was kept as " + aside +
                   " and the game starts from default settings");
    }
    values_.clear();
}

bool Store::save() {
    changed_ = false;
    if (path_.empty()) return true;
    const fs::path target(path_);
    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(directory, ec);
    const std::string tmp = path_ + ".tmp";
    const std::string text = toJson().dump(2) + "\n";
    auto fail = [&](const std::string& what) {
        Log::error("the settings could not be saved to " + path_ + ": " + what + " (" + std::strerror(errno) + ")");
        changed_ = true;  // try again at the end of the next frame
        return false;
    };
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + tmp);
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(tmp.c_str());
        return fail("cannot write " + tmp);
    }
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return fail("cannot rename " + tmp);
    }
    // The rename itself lives in the directory; without this a power cut can undo it.
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (onSaved) onSaved();
    return true;
}

void Store::onFrameEnd(World&) {
    if (changed_) save();
}

}  // namespace engine
