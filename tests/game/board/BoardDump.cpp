#include "tests/game/board/BoardDump.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "engine/content/StateDump.h"
#include "engine/object/World.h"
#include "game/beams/Laser.h"
#include "game/beams/LasersManager.h"
#include "game/beams/PoolingManager.h"

namespace boardtest {
namespace {

// References to pooled clones name a clone; which one is the pool's business.
void forgetCloneNames(nlohmann::ordered_json& value, const std::string& poolRef) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.rfind(poolRef, 0) == 0) value = "@pooled" + text.substr(text.find(':') == std::string::npos ? text.size() : text.find(':'));
    } else if (value.is_structured()) {
        for (auto& item : value) forgetCloneNames(item, poolRef);
    }
}

}  // namespace

nlohmann::ordered_json boardDump(engine::World& world) {
    nlohmann::ordered_json dump = engine::StateDump::capture(world);
    for (const char* key : {"time", "frame", "hash", "timeScale", "label"}) dump.erase(key);
    const game::PoolingManager* pool = world.findObjectOfType<game::PoolingManager>(true);
    // The clones that draw the current picture; any other clone still out is a fading copy.
    std::set<std::string> picture;
    if (const game::LasersManager* lasers = world.findObjectOfType<game::LasersManager>(true)) {
        for (const game::Laser* segment : lasers->currentLasers()) picture.insert(segment->gameObject().path());
        for (const engine::GameObject* marker : lasers->currentMarkers()) picture.insert(marker->path());
    }
    const std::string poolPath = pool ? pool->gameObject().path() + "/" : std::string("\x01");
    std::vector<std::string> pictures;
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (auto& object : dump["objects"]) {
        const std::string path = object["path"].get<std::string>();
        // The interface's live displays (mission clocks, colour rings) follow the board on
        // their own clock.
        if (path.rfind("LevelShell/Interface", 0) == 0) continue;
        const bool pooled = path.rfind(poolPath, 0) == 0;
        for (auto& component : object["components"]) {
            auto& fields = component["fields"];
            // The level clock counts check passes, and fast mode waits for none.
            // The move count is kept by the player's history, which plays no part in a search.
            if (component["type"] == "LevelManager") {
                fields.erase("elapsedTimeValue");
                fields.erase("playerMoves");
            }
            // A blob cheers a win on its own clock, after the win that the board is judged by.
            if (component["type"] == "Blob") fields.erase("won");
            // Time shown on a mission clock.
            fields.erase("fillAmount");
            // Which beam segments share a material is the drawing of the picture, and follows
            // the pool's order of handing segments out.
            if (component["type"] == "SetPassCallsOptimizer") fields.erase("Groups");
            // Which of a sound's sources plays next depends on every sound played before.
            if (component["type"] == "audiodata" && fields.contains("Audios"))
                for (auto& audio : fields["Audios"]) audio["audio"].erase("currentSource");
        }
        // A transition's picture (a switch's indicator, a black hole's swirl) shows how long ago
        // it began, and some play for as long as the level does.
        bool animated = false;
        for (const auto& component : object["components"]) animated |= component["type"] == "TransitionPlayer";
        if (animated) continue;
        forgetCloneNames(object, "@" + poolPath);
        if (!pooled) {
            objects.push_back(std::move(object));
            continue;
        }
        // Released clones and fading copies are no part of the picture; its clones are,
        // whatever their names.
        if (object["active"] != true || !picture.count(path)) continue;
        object.erase("path");
        object.erase("name");
        pictures.push_back(object.dump());
    }
    std::sort(pictures.begin(), pictures.end());
    // Times are kept only as being there: a level's clock counts check passes.
    if (dump.contains("store") && dump["store"].contains("float"))
        for (auto& [key, value] : dump["store"]["float"].items())
            if (key.find("LevelTime") != std::string::npos) value = "a time";
    // The win sequence (an interstitial now and then, the end screen) plays on its own clock
    // after the win the board is judged by.
    if (dump.contains("store") && dump["store"].contains("int")) dump["store"]["int"].erase("FirstAdShowed");
    // Every start of a level counts an attempt, and a level start.
    if (dump.contains("playState")) dump["playState"].erase("gameCount");
    if (dump.contains("store") && dump["store"].contains("int"))
        for (auto it = dump["store"]["int"].begin(); it != dump["store"]["int"].end();)
            it = it.key().rfind("Attempts", 0) == 0 || it.key().rfind("LevelMoves", 0) == 0 ? dump["store"]["int"].erase(it)
                                                                                          : std::next(it);
    // Objects kept across scene loads end up wherever the load history put them: objects are
    // keyed by path (and by count among objects of the same path).
    std::map<std::string, int> seen;
    nlohmann::ordered_json byPath = nlohmann::ordered_json::object();
    std::stable_sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) { return a["path"] < b["path"]; });
    for (auto& object : objects) {
        std::string key = object["path"].get<std::string>();
        if (const int n = seen[key]++; n > 0) key += "#" + std::to_string(n);
        byPath[key] = std::move(object);
    }
    dump["objects"] = std::move(byPath);
    dump["picture"] = nlohmann::ordered_json::array();
    for (const std::string& picture : pictures) dump["picture"].push_back(nlohmann::ordered_json::parse(picture));
    return dump;
}

std::string differences(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b, int limit) {
    const nlohmann::json patch = nlohmann::json::diff(nlohmann::json(a), nlohmann::json(b));
    std::string out;
    int n = 0;
    for (const auto& op : patch) {
        if (n++ >= limit) {
            out += "... " + std::to_string(patch.size() - static_cast<size_t>(limit)) + " more\n";
            break;
        }
        const std::string where = op["path"].get<std::string>();
        std::string value = op.contains("value") ? op["value"].dump() : "";
        if (value.size() > 240) value = value.substr(0, 240) + "...";
        out += op.value("op", "") + " " + where + ": " + value + "\n";
    }
    return out;
}

}  // namespace boardtest
