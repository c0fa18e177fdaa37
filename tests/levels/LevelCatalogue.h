#pragma once
// The catalogue as the level tests walk it: every level, the share of it this build proves, and
// that share dealt into shards that CTest runs side by side.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/CliRun.h"
#include "tests/support/TempFolder.h"

namespace leveltests {

namespace fs = std::filesystem;

struct CatalogueLevel {
    int index = 0;
    std::string scene;
    int par = 0;
};

// The tests' share of the catalogue is dealt round the shards in catalogue order, so each gets
// early and late (quick and deep) levels alike.
constexpr int kShards = 8;

inline std::string read(const fs::path& p) { return testsupport::readFile(p); }

inline testsupport::CliResult cli(const std::string& args, const fs::path& dir) { return testsupport::runCli(CLI_PATH, args, dir); }

// A copy of the shipped content a test may change.
inline void copyContent(const fs::path& to) {
    fs::remove_all(to);
    fs::copy(CONTENT_DIR, to, fs::copy_options::recursive);
}

inline std::vector<CatalogueLevel> catalogue(const fs::path& content = CONTENT_DIR) {
    std::vector<CatalogueLevel> levels;
    const nlohmann::json data = nlohmann::json::parse(read(content / "data" / "catalogue.json"), nullptr, false);
    if (data.is_discarded() || !data.contains("levels") || !data["levels"].is_array()) return levels;
    for (const auto& entry : data["levels"])
        if (entry.is_object()) levels.push_back({entry.value("LevelIndex", 0), entry.value("SceneName", ""), entry.value("par", 0)});
    return levels;
}

// What a level is made of: the templates its objects are made from and the component types they
// carry (the pieces, controls and machines a player meets), read from its scene file.
inline std::set<std::string> kindsIn(const fs::path& sceneFile) {
    std::set<std::string> kinds;
    const nlohmann::json scene = nlohmann::json::parse(read(sceneFile), nullptr, false);
    if (scene.is_discarded() || !scene.contains("objects")) return kinds;
    auto walk = [&](const nlohmann::json& object, auto& self) -> void {
        if (!object.is_object()) return;
        if (object.contains("template") && object["template"].is_string()) kinds.insert("template " + object["template"].get<std::string>());
        if (object.contains("components")) {
            const nlohmann::json& components = object["components"];
            if (components.is_object())
                for (const auto& component : components.items()) kinds.insert(component.key());
            else if (components.is_array())
                for (const auto& c : components)
                    if (c.is_object() && c.contains("type") && c["type"].is_string()) kinds.insert(c["type"].get<std::string>());
        }
        if (object.contains("children")) {
            const nlohmann::json& children = object["children"];
            if (children.is_object())
                for (const auto& child : children.items()) self(child.value(), self);
            else if (children.is_array())
                for (const auto& child : children) self(child, self);
        }
    };
    for (const auto& object : scene["objects"]) walk(object, walk);
    return kinds;
}

// Under the sanitizers a level's search and replay run several times slower (level 47's search:
// 1.8 s in the normal build, 8 s sanitized), so that build proves a share of the catalogue, chosen
// from the catalogue itself: every level that is the first to carry a kind of piece, control or
// machine (so every element and control is met), and every tenth level besides (so the share
// follows the catalogue as it grows: about twenty levels of a hundred). A level of the share whose
// search outgrows kSanitizedStates (some five seconds there) is left to the normal build, which
// proves every level; the bound keeps the sanitized run's time bounded whatever the levels become.
// Every level's hint is followed in both builds.
constexpr int kSanitizedEvery = 10;
constexpr int kSanitizedStates = 20000;

inline std::vector<CatalogueLevel> sanitizedShare(const std::vector<CatalogueLevel>& levels, const fs::path& content = CONTENT_DIR) {
    std::vector<CatalogueLevel> share;
    std::set<std::string> met;
    for (size_t i = 0; i < levels.size(); ++i) {
        bool bringsAKind = false;
        for (const std::string& kind : kindsIn(content / "scenes" / "levels" / (levels[i].scene + ".json")))
            bringsAKind |= met.insert(kind).second;
        if (bringsAKind || (i + 1) % kSanitizedEvery == 0) share.push_back(levels[i]);
    }
    return share;
}

#ifdef HALFLIGHT_SANITIZED_BUILD
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The levels this build proves: the whole catalogue, or the sanitized share.
inline std::vector<CatalogueLevel> provedLevels() {
    const std::vector<CatalogueLevel> all = catalogue();
    return kSanitized ? sanitizedShare(all) : all;
}

inline std::vector<CatalogueLevel> shard(const std::vector<CatalogueLevel>& levels, int index) {
    std::vector<CatalogueLevel> mine;
    for (size_t i = 0; i < levels.size(); ++i)
        if (static_cast<int>(i % kShards) == index) mine.push_back(levels[i]);
    return mine;
}

}  // namespace leveltests
