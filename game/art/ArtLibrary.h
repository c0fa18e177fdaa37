#pragma once
// The game's look as data. At start-up registerArt() puts into the world:
//   - every named sprite shape of content/data/sprites.json into engine::SpriteLibrary
//     (discs, rings, boxes, bars, triangles, arrows, arcs, blob faces, swirls, puffs, markers,
//     locks and stars);
//   - for each colour value of content/data/colours.json a material "Colour<value>" with
//     "_BaseColor", a stronger "_EmissionColor" and the float "_Intensity" (for lights), and
//     every further named material of that file ("Beam", "Element", ...).
// A designer retunes the look by editing those two files; nothing here names a hue.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class World;
}

namespace game {

class ArtLibrary {
public:
    static constexpr const char* kColoursFile = "data/colours.json";
    static constexpr const char* kSpritesFile = "data/sprites.json";

    // Reads both files under `contentDirectory`; false with an error naming the file and entry
    // (what could be read is registered all the same).
    static bool registerArt(engine::World& world, const std::string& contentDirectory, std::string& error);
    // The same from parsed documents (tests, tools).
    static bool registerColours(engine::World& world, const nlohmann::json& colours, const std::string& file, std::string& error);
    static bool registerSprites(engine::World& world, const nlohmann::json& sprites, const std::string& file, std::string& error);
    // "Colour3" for value 3.
    static std::string colourMaterialName(int value);
};

// Shorthand for start-up code: registerArt with the built-in content directory, problems logged.
void registerArt(engine::World& world);

}  // namespace game
