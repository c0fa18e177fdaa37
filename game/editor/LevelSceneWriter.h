#pragma once
// Writes the level scene of a LevelDesign in the content format, from the same templates and in
// the same shape as the shipped levels: Boot, LevelShell, the board panel, the pieces (a turning
// piece's arc marker before it), the blobs, then the LevelManager. One writer serves the
// command-line tool (`level decode`), the editor's Play and a level opened from a link.
#include <string>

#include <nlohmann/json.hpp>

#include "game/editor/LevelDesign.h"

namespace engine {
class World;
}

namespace game {

class LevelSceneWriter {
public:
    // The scene's objects ({"objects": [...]}). The design must be sound (design.problem() empty).
    // A made level keeps no progress of the catalogue: its LevelManager has `savesProgress` off.
    static nlohmann::ordered_json scene(const LevelDesign& design);
    // The scene as a player gets it: scene() and, for a proven design, its hint made from its
    // winning moves (LevelProver::hintOf, on a world the program's LevelProver::worldSetUp
    // prepares). False with `error` when the design is not sound or its moves do not win it.
    static bool playableScene(const LevelDesign& design, nlohmann::ordered_json& written, std::string& error);
    // The name of each piece's object in the scene ("mirror-3" for the third piece, a mirror).
    static std::string pieceName(const LevelDesign& design, size_t index);

    // The scene name a made level is loaded under.
    static constexpr const char* kSceneName = "MadeLevel";
    // Puts the design's scene into the world's content library (in memory, never on disk) under
    // kSceneName, ready for loadSceneNow / loadSceneAsync; the previous made level of that world
    // is replaced. False with `error` when the design is not sound or the world reads no content.
    // `menuScene` is where the level's menu buttons lead (the editor, for a level being tried).
    static bool install(engine::World& world, const LevelDesign& design, std::string& error,
                        const std::string& menuScene = "MainMenu");
};

}  // namespace game
