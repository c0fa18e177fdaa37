#pragma once
// Reads the LevelDesign of a level scene loaded in a world (before its first frame is stepped,
// so that every controller still holds what the scene wrote): what `halflight-cli level encode`
// codes. A scene that uses something the editor's palette cannot express (a second level in one
// scene, a piece with two controls, a black hole with extra points, a hook other than a receiver
// opening gates) is refused with one sentence naming the object.
#include <string>

#include "game/editor/LevelDesign.h"

namespace engine {
class World;
}

namespace game {

class LevelDesignReader {
public:
    static bool read(engine::World& world, LevelDesign& out, std::string& error);
};

}  // namespace game
