/*
 * Records events as one JSON object per line, in memory and, when a path was given, at the end of
 * a file. The event methods build the object, stamp it with unscaled world time and pass the text
 * to append(), which logs file trouble instead of returning it.
 */
#include "engine/services/LocalAnalyticsService.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/object/World.h"

namespace engine {

const char* progressionStatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
    }
    // Reached only by a value outside the enumerators.
    return "start";
}

LocalAnalyticsService::LocalAnalyticsService(World& world, std::filesystem::path file)
    : world_(world), file_(std::move(file)) {}

LocalAnalyticsService::LocalAnalyticsService(World& world) : world_(world) {}

void LocalAnalyticsService::progressionEvent(ProgressionStatus status, std::string_view progression,
                                             std::optional<int> score) {
    nlohmann::json line = {{"event", "progression"},
                           {"status", progressionStatusName(status)},
                           {"progression", std::string(progression)}};
    if (score) line["score"] = *score;
    line["t"] = world_.time().unscaledTime;
    // An indent of -1 keeps the text on one line, and invalid UTF-8 is replaced, where the default
    // would throw. Keys come out sorted: {"event":"progression","progression":"Level
    // 7","score":120,"status":"complete","t":12.5}.
    append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void LocalAnalyticsService::designEvent(std::string_view name, std::optional<float> value) {
    nlohmann::json line = {{"event", "design"}, {"name", std::string(name)}};
    if (value) line["value"] = *value;  // a value that is not finite is written as null
    line["t"] = world_.time().unscaledTime;
    append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void LocalAnalyticsService::append(std::string line) {
    lines_.push_back(line);
    if (!file_) return;
    if (!folderMade_) {
        // The log lives beside the settings file, whose folder may not exist before its first save.
        folderMade_ = true;
        // With an error code a failure does not throw; it shows up as a failed open below.
        std::error_code ec;
        if (file_->has_parent_path()) std::filesystem::create_directories(file_->parent_path(), ec);
    }
    std::ofstream out(*file_, std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
    // Pushes buffered bytes out so that a write error shows in the stream state tested next.
    out.flush();
    if (out) return;
    // Warns once, but later events still try the file.
    if (!warned_) {
        warned_ = true;
        Log::warning("analytics: cannot append to " + file_->string() + " (" + std::strerror(errno) +
                     "); events are kept in memory only");
    }
}

}  // namespace engine
