// Every shipped level draws the same beams whatever order its board objects are written in: the
// elements, casters, prisms, receivers and colourables join their registries whether they are
// created before or after the managers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/boot/WorldSetup.h"
#include "engine/content/StateDump.h"
#include "engine/object/World.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

constexpr int kShuffledRunFrames = 90;

// One beam segment or marker as a player sees it: where it is and its colour.
using Piece = std::tuple<std::string, std::string, int>;

const ordered_json* fieldsOf(const ordered_json& object, const std::string& type) {
    for (const auto& c : object["components"])
        if (c["type"] == type) return &c["fields"];
    return nullptr;
}

std::multiset<Piece> beamPicture(const std::string& contentDir, const std::string& scene) {
    engine::World world;
    app::WorldSetupOptions options;
    options.contentDir = contentDir;
    options.memoryStore = true;
    app::setUpWorld(world, options);
    app::finishWorldSetup(world);
    std::string error;
    EXPECT_TRUE(world.loadSceneNow(scene, &error)) << error;
    for (int i = 0; i < kShuffledRunFrames; ++i) world.frame(testsupport::TestWorld::kFrame);

    std::multiset<Piece> picture;
    const ordered_json dump = engine::StateDump::capture(world);
    for (const auto& object : dump["objects"]) {
        if (!object["activeInHierarchy"].get<bool>()) continue;
        const std::string name = object["name"];
        const size_t digits = name.find_first_of("0123456789");
        if (digits == std::string::npos || digits == 0) continue;
        const std::string pool = name.substr(0, digits);
        if (pool != "Laser" && pool != "LaserKnee" && pool != "TangibleLaserKnee") continue;
        const ordered_json* colour = fieldsOf(object, "ColoredObject");
        const ordered_json* line = fieldsOf(object, "LineRenderer");
        const std::string where = line ? (*line)["positions"].dump() : object["position"].dump();
        picture.insert({pool, where, colour ? (*colour)["currentColorValue"].get<int>() : -1});
    }
    return picture;
}

std::string read(const fs::path& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
}

bool hasComponent(const ordered_json& object, const std::string& type) {
    const ordered_json components = object.value("components", ordered_json::array());
    if (components.is_object()) return components.contains(type);
    for (const auto& c : components)
        if (c.value("type", "") == type) return true;
    return false;
}

// Objects whose order is authored meaning, each kind kept in its own order: the managers (Boot,
// LevelShell, the level manager with its level data; the validator checks their order) and the
// casters (the beam walk casts them in order, so where two beams cross, the earlier one's beam
// is the one that goes on).
int orderedKind(const ordered_json& object) {
    const std::string from = object.value("template", "");
    if (from == "Boot" || from == "LevelShell" || hasComponent(object, "LevelManager")) return 1;
    if (from == "Caster" || hasComponent(object, "LaserCaster")) return 2;
    return 0;
}

// Every other object moved: seed 0 puts the board first, last written first, then the managers;
// another seed shuffles everything. The kept kinds fill their slots in their own order.
ordered_json reorder(ordered_json scene, unsigned seed) {
    std::vector<ordered_json> kept[3];
    for (const auto& o : scene["objects"]) kept[orderedKind(o)].push_back(o);
    std::vector<ordered_json> out;
    if (seed == 0) {
        out.assign(kept[0].rbegin(), kept[0].rend());
        out.insert(out.end(), kept[2].begin(), kept[2].end());
        out.insert(out.end(), kept[1].begin(), kept[1].end());
        std::stable_partition(out.begin(), out.end(), [](const ordered_json& o) { return orderedKind(o) != 1; });
    } else {
        for (const auto& kind : kept) out.insert(out.end(), kind.begin(), kind.end());
        std::mt19937 random(seed);
        std::shuffle(out.begin(), out.end(), random);
        size_t next[3] = {0, 0, 0};
        std::vector<ordered_json> shuffled = out;
        for (size_t i = 0; i < out.size(); ++i) {
            const int kind = orderedKind(shuffled[i]);
            if (kind != 0) out[i] = kept[kind][next[kind]++];
        }
    }
    scene["objects"] = ordered_json(out);
    return scene;
}

class ShuffledOrder : public ::testing::TestWithParam<std::string> {};

TEST_P(ShuffledOrder, TheLevelDrawsTheSameBeams) {
    const std::string scene = GetParam();
    const fs::path content = HALFLIGHT_CONTENT_DIR;
    const testsupport::TempFolder tmp(testsupport::currentTestName());
    const fs::path& copy = tmp.path();
    fs::copy(content, copy, fs::copy_options::recursive);
    const fs::path file = copy / "scenes" / "levels" / (scene + ".json");
    const ordered_json original = ordered_json::parse(read(file));

    const std::multiset<Piece> expected = beamPicture(content.string(), scene);
    ASSERT_FALSE(expected.empty()) << scene << " draws no beams as written";
    for (unsigned seed : {0u, 1u}) {
        std::ofstream(file, std::ios::trunc) << reorder(original, seed).dump(1);
        EXPECT_EQ(beamPicture(copy.string(), scene), expected) << scene << " reordered with seed " << seed;
    }
}

std::vector<std::string> shippedLevels() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(HALFLIGHT_CONTENT_DIR) / "scenes" / "levels"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ShuffledOrder, ::testing::ValuesIn(shippedLevels()),
                         [](const auto& info) { return info.param; });

}  // namespace
