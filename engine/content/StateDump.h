#pragma once
// A JSON picture of a world for comparing runs: every object in tree order (path, name, tag,
// active, world position and rotation, and every component's reflected fields under their
// authored names, references written "@path:Type"), the time scale, the frame count, the
// sections other modules add (the game's play state), the whole store when the world has one,
// and "hash": FNV-1a 64 (hex) of the compact dump text without
// the hash. The same run gives the same text: floats are printed as the shortest decimal that
// reads back as the same float.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class World;
class JsonTextWriter;

class StateDump {
public:
    // Keys keep their order: objects in tree order, fields in declaration order.
    static nlohmann::ordered_json capture(World& world);
    // Writes the same dump as it is taken, into a fresh writer, with "label" after the hash when
    // one is given (so the same state under two labels hashes the same); returns the hash. A
    // dump of thousands of objects goes to a file this way without ever being held whole.
    static std::string write(World& world, JsonTextWriter& out, std::string_view label = {});
    // Adds "name": section(world) to every dump, after the objects, in the order sections were
    // added. Modules add theirs from static initialisers, like their types. The section runs with
    // `world` as the current world, so it reads that world's per-world state.
    using Section = std::function<nlohmann::ordered_json(World&)>;
    static bool addSection(std::string name, Section section);
    // FNV-1a 64 of `text`, as 16 lower-case hex digits.
    static std::string hash(std::string_view text);
    // Replaces every float with its shortest decimal form.
    static void canonicalize(nlohmann::ordered_json& json);
    // Indented text with short lists of plain values ([x, y, z]) kept on one line.
    static std::string pretty(const nlohmann::ordered_json& json, int indent = 0);
};

}  // namespace engine
