#pragma once
// Opening a level from a shared code at start-up (`?play=CODE` in the browser, `--code CODE` for
// the window): a sound code becomes the made level, ready to load, and is kept in My levels; a
// code that is not one opens the editor with one line saying what is wrong. Saved progress is
// never read or written on the way.
#include <string>

namespace engine {
class World;
}

namespace game {

class LevelLink {
public:
    // The scene to load first.
    static std::string open(engine::World& world, const std::string& code);
};

}  // namespace game
