#pragma once
// The rules a level scene must keep for the game to play it as authored, checked by the content
// validator once the scene is loaded: every caster and prism is known to the beam manager, every
// lamp carries the tag the level manager and the blobs gather lamps by, the board panel is the
// board each level's size preset walls in, a level's win conditions and a hint's steps name
// elements of this very scene, a blob asks for no more lamps than the scene holds and a hint is
// for a level the scene hosts.
namespace engine {
class World;
class ContentReport;
}  // namespace engine

namespace game {

class LevelRules {
public:
    static void check(engine::World& world, engine::ContentReport& report);
};

}  // namespace game
