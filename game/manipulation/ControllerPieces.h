#pragma once
// What every movement controller does around its element: find the element's picture, play the
// shared feedback, and dress the pieces it creates (markers, joints, icons) so that they show
// the element's colour and batch with each other.
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/object/GameObject.h"
#include "engine/object/PerWorld.h"
#include "engine/object/Ref.h"

namespace game {

class AObstacle;
class AColorableObject;

class ControllerPieces {
public:
    // The scene object the element is drawn with: its authored transform, else its own object.
    static engine::GameObject* picture(AObstacle* element);
    static engine::Vec2 drawnPosition(AObstacle* element);
    static void playSound(const std::string& name);
    // The "Spawn" transition of the object's sprite animation, half a second after creation.
    static void spawn(engine::GameObject& object);
    // Makes `piece` show the colour of `element`'s colourable.
    static void associate(AObstacle* element, engine::GameObject& piece);
    static void associate(AObstacle* element, AColorableObject* colourable);
    // Gives a piece that carries a batching controller its group key.
    static void setBatchingKey(engine::GameObject& piece, const std::string& key);
    // A group key of its own for one mover's pieces: `prefix` and the mover's place in the scene.
    // Not the mover's instance id, whose value depends on whatever else the process made: keys
    // are reflected fields, and the state dump and its hash must be the same in every run of the
    // same level.
    static std::string batchingKey(const char* prefix, const engine::Component& mover);
    static bool isOccupied(engine::Vec2 position, AObstacle* const* exceptions, size_t count);
    // The same for `moved` going to `position` with the cells that keep their offset from it (a
    // hole's points, a platform's cells, among `dependants`): a group lands only where every
    // cell it would take is free, so a platform never drops a cell onto another element.
    static bool isOccupied(const AObstacle* moved, engine::Vec2 position,
                           const std::vector<engine::Ref<AObstacle>>& dependants, AObstacle* const* exceptions,
                           size_t count);
    static void recalculateAll();
    // Makes each of `dependants` re-read its placement as it will stand once `drawn` has landed
    // on `cell`: parts that ride on the moved picture are still at the old cell while its tween
    // runs, and would otherwise stay registered there, letting beams pass through them.
    static void reinitializeAtLanding(engine::GameObject* drawn, engine::Vec2 cell,
                                      const std::vector<engine::Ref<AObstacle>>& dependants);

    // The player's touches that reached a board element (a button's tap, a free piece's drop)
    // since the world began. The level's move count is made from them: a touch that changes
    // the board is a move, however fast the next one follows it.
    static void countTouch() { ++touches; }
    static int touchCount() { return touches; }

private:
    static inline engine::PerWorld<int> touches{0};
};

}  // namespace game
