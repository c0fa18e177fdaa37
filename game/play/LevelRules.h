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
class GameObject;
}  // namespace engine

namespace game {

class LevelRules {
public:
    static void check(engine::World& world, engine::ContentReport& report);
    // Whether `object` is part of the scene being checked: placed under one of the world's roots
    // that the scene made (not a template built on the side, not an object kept from an earlier scene).
    static bool inThisScene(engine::World& world, engine::GameObject& object);
};

}  // namespace game
