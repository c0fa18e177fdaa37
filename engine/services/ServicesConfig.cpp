/*
 * Loads the advertising ids from a JSON file while the service is constructed. The path comes from
 * the environment or the content folder, and read() turns the file into a whole AdConfiguration or
 * stops at the first fault with a message. The constructor then moves the result in and marks it
 * loaded, or keeps the empty ids and logs the message.
 */
#include "engine/services/ServicesConfig.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace engine {

ServicesConfig::ServicesConfig(World& world) : ServicesConfig(world, defaultPath()) {}

ServicesConfig::ServicesConfig(World&, std::filesystem::path file) {
    if (auto ads = read(file, &error_)) {
        ads_ = std::move(*ads);
        loaded_ = true;
    } else {
        Log::error("services: " + error_);
    }
}

std::filesystem::path ServicesConfig::defaultPath() { return pathIn(HALFLIGHT_CONTENT_DIR); }

std::filesystem::path ServicesConfig::pathIn(const std::filesystem::path& contentDir) {
    // The environment variable wins over `contentDir` too, so the result can lie outside that
    // folder.
    if (const char* path = std::getenv("HALFLIGHT_SERVICES_CONFIG"); path && *path) return path;
    return contentDir / "data" / "services.json";
}

std::optional<AdConfiguration> ServicesConfig::read(const std::filesystem::path& file, std::string* error) {
    const auto fail = [&](const std::string& what) -> std::optional<AdConfiguration> {
        if (error) *error = file.string() + ": " + what;
        return std::nullopt;
    };
    // The path can come from the environment: only a regular file of a sane size is read, so a
    // directory, a device or a FIFO named by mistake is one clear line, never a hang.
    constexpr size_t kMaxConfigBytes = size_t{1} << 20;
    std::string text;
    const FileReadResult result = readRegularFile(file.string(), kMaxConfigBytes, text);
    if (result.status == FileReadStatus::NotRegular || result.status == FileReadStatus::TooLarge)
        return fail(result.problem);
    if (!result.ok()) return fail("cannot be read");
    // The last argument turns exceptions off: bad text comes back as a discarded value, which has
    // to be tested for before `root` is used.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) return fail("is not valid JSON");
    // `root` is const, and operator[] on a const object is undefined for a missing key, so
    // contains() has to come first.
    if (!root.is_object() || !root.contains("ads") || !root["ads"].is_object())
        return fail("needs an object \"ads\"");
    const nlohmann::json& ads = root["ads"];

    AdConfiguration out;
    const std::pair<const char*, std::string*> ids[] = {
        {"appId", &out.appId}, {"interstitialUnitId", &out.interstitialUnitId}, {"rewardedUnitId", &out.rewardedUnitId}};
    for (const auto& [key, target] : ids) {
        if (!ads.contains(key)) return fail(std::string("ads.") + key + " is missing");
        if (!ads[key].is_string()) return fail(std::string("ads.") + key + " must be a string");
        *target = ads[key].get<std::string>();
    }
    // Optional, unlike the ids: a file without it gives an empty list. One value that is not a
    // string, such as "npa": 0, still refuses the whole file.
    if (ads.contains("requestExtras")) {
        const nlohmann::json& extras = ads["requestExtras"];
        if (!extras.is_object()) return fail("ads.requestExtras must be an object of strings");
        for (const auto& [key, value] : extras.items()) {
            if (!value.is_string()) return fail("ads.requestExtras." + key + " must be a string");
            out.requestExtras.emplace_back(key, value.get<std::string>());
        }
    }
    return out;
}

}  // namespace engine
